#pragma once

#include <optional>
#include <string>

namespace zr715ctl {

inline constexpr const char* kPasswordVariable = "ZR715_PASSWORD";

struct PasswordOutcome {
    std::optional<std::string> password;  // empty: none usable, see `problem`
    std::string problem;
};

// The password, never from the command line: the environment variable ZR715_PASSWORD, else a
// prompt on standard error with echo off when standard input is a terminal, else the first line
// of standard input (without its LF; no line at all is the empty password). A password holding
// CR or LF is refused, since it would split the login line.
PasswordOutcome ObtainPassword();

}  // namespace zr715ctl
