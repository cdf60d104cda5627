// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace zr715sim {

// The environment variable the password may come from: the one zr715ctl reads, so one setting
// serves both ends of a test rig.
inline constexpr const char* kPasswordVariable = "ZR715_PASSWORD";

struct PasswordChoice {
    std::string password;
    bool madeUp = false;  // chosen by the simulator, so nobody knows it until it is printed
};

// The password the login must match, from the first place that has one: `given` (--password),
// the first line of the file `file` (--password-file; a CR before its LF is not part of it),
// the environment variable when set and not empty, else a random one. nullopt, with the reason
// in *error, when the file cannot be read or the password holds a line break.
std::optional<PasswordChoice> ChoosePassword(const std::optional<std::string>& given,
                                             const std::optional<std::string>& file,
                                             std::string* error);

}  // namespace zr715sim
