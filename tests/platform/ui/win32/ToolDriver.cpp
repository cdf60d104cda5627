// SPDX-License-Identifier: MIT
#include "tests/platform/ui/ToolDriver.h"

#include <windows.h>

#include "tests/platform/ui/ToolWindowSharedPlace.h"

namespace ui_shared_test {

// Gives shared tool window tests their Windows means: deleting the registry tree of kept settings,
// and closing a window through WM_CLOSE.
void UseFreshSettings() {
    RegDeleteTreeA(HKEY_CURRENT_USER, kSharedPlace.registryKey);
}

void PressCloseBox(const platform::ToolWindow& window) {
    SendMessageA(reinterpret_cast<HWND>(window.WindowHandle()), WM_CLOSE, 0, 0);
}

}  // namespace ui_shared_test
