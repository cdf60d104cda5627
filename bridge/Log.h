// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace zr715bridge {

// One line on standard error, where the service manager's journal picks it up. Callers never
// pass a password.
void Log(std::string_view line);

}  // namespace zr715bridge
