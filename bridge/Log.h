// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string_view>

namespace zr715bridge {

// Least time between two lines of the same key from LogRepeating: a module that stays
// unreachable is told about once when it goes, then every few minutes with a count.
inline constexpr std::chrono::seconds kRepeatPeriod{300};

// One line on standard error, where the service manager's journal picks it up. Callers never
// pass a password.
void Log(std::string_view line);
// One line of something that may happen again and again (see RepeatLimiter): goes out unless a
// line of the same `key` went out within kRepeatPeriod.
void LogRepeating(std::string_view key, std::string_view line);
// "module <name>: <cause>; <detail>" (no detail: no "; "), repeats of the same module and cause
// thinned out by LogRepeating.
void LogModuleEvent(std::string_view module, std::string_view cause, std::string_view detail = {});

}  // namespace zr715bridge
