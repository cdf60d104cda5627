// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/UserSettings.h"

namespace ui_shared_test {

// Where the shared tool window tests keep their windows' places.
inline constexpr platform::SettingsPlace kSharedPlace{"quorvel-tests", "tools", "tools",
                                                      "Software\\Quorvel tests\\Shared tools"};

}  // namespace ui_shared_test
