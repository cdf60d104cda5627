// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "platform/ui/UserSettings.h"
#include "platform/ui/WindowGeometry.h"

// Where a tool window was when it last closed, kept in the user's settings as four numbers
// (the left and top may be negative on a screen left of or above the main one).
namespace platform {

std::optional<PixelRect> LoadToolWindowPlace(const SettingsPlace& place, const char* prefix);
void SaveToolWindowPlace(const SettingsPlace& place, const char* prefix, const PixelRect& rect);

}  // namespace platform
