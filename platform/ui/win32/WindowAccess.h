// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/Icon.h"

// The Win32 handles behind the toolkit-free dialog and icon, for the backend's own code and for
// the tests that drive the real window.
namespace platform::win32 {

HWND WindowOf(const DialogWindow& dialog);  // nullptr while closed
HICON HiconOf(const Icon& icon);            // nullptr for a null icon

}  // namespace platform::win32
