// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zr715ctl {

inline constexpr const char* kPasswordVariable = "ZR715_PASSWORD";
// No module password comes near this; standard input of /dev/zero must not fill the memory.
inline constexpr std::size_t kLongestPassword = 1024;

struct PasswordOutcome {
    std::optional<std::string> password;  // empty: none usable, see `problem`
    std::string problem;
};

// The password, never from the command line: the first line of `passwordFile` when one is named
// (see PasswordFromFile), else the environment variable ZR715_PASSWORD, else a
// prompt on standard error with echo off when standard input is a terminal (a console on
// Windows), else the first line of standard input (without its line end, see ReadFirstLine). At
// most 1024 bytes are read; an empty password (the variable set but empty, an empty line, or
// nothing on standard input), a longer one, or one holding CR or LF (it would split the login
// line) is refused, before anything is sent. A stop at the prompt puts the echo back, then ends
// the process as the stop does (see PromptWithoutEcho).
PasswordOutcome ObtainPassword(const std::string& passwordFile);

}  // namespace zr715ctl
