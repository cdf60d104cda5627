// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

namespace zr715 {

// ISO 8601 in UTC with milliseconds, for example 2026-12-15T18:40:02.123Z.
std::string IsoUtcTimestamp(std::chrono::system_clock::time_point when);

}  // namespace zr715
