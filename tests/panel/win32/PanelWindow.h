// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/win32/WindowAccess.h"

// The real panel on Win32, driven the way an operator drives it: keys posted to the control with
// the focus or typed on the system's keyboard input (SendInput), buttons clicked with BM_CLICK.
namespace win32_panel_test {

inline HWND Window(const CIoPanelDlg& panel) {
    return platform::win32::WindowOf(panel);
}
inline HWND Control(const CIoPanelDlg& panel, int id) {
    return GetDlgItem(Window(panel), id);
}

// Handles what is queued for the thread now, and what that brings, without waiting for more.
void HandleQueued();

// A key pressed and released on the control with the focus, posted as the keyboard would;
// returns once the messages it brought have been handled.
void PressKey(CIoPanelDlg& panel, WORD virtualKey);
// Keys typed on the system's keyboard input into the panel as the foreground window, pressed in
// order and released in reverse (VK_SHIFT, VK_TAB: Shift+Tab). Returns once `done` holds; false
// when it did not within `timeout`.
bool TypeKeys(CIoPanelDlg& panel, std::initializer_list<WORD> keys,
              const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds{5});

// The id of the panel's control that has the focus; 0 for none.
int FocusedId(const CIoPanelDlg& panel);
// The selected part of an edit's text.
std::string SelectedText(const CIoPanelDlg& panel, int controlId);

}  // namespace win32_panel_test
