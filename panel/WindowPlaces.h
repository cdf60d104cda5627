// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/UserSettings.h"

// Where the panel's windows beyond its own keep their place and size: the [windows] group of
// $XDG_CONFIG_HOME/quorvel/panel.conf under Qt, HKEY_CURRENT_USER\Software\Quorvel\Windows on
// Windows.
inline constexpr platform::SettingsPlace kWindowPlaces{"quorvel", "panel", "windows",
                                                       "Software\\Quorvel\\Windows"};
