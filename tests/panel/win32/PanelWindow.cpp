// SPDX-License-Identifier: MIT
#include "tests/panel/win32/PanelWindow.h"

#include <chrono>
#include <vector>

#include "tests/panel/PanelHarness.h"

namespace win32_panel_test {
namespace {

// Drives the panel with keys in two ways: messages posted to the focused control, or strokes sent
// through SendInput, which also change the key state and so can hold Shift or Alt. Both then wait
// while messages are handled. KeyData builds a posted key's lParam: repeat count 1, the scan code
// from bit 16, and bits 30 and 31 for a release, so Tab (scan code 0x0F) gives 0x000F0001 when
// pressed.
LPARAM KeyData(WORD virtualKey, bool release) {
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    return 1 | (scanCode << 16) | (release ? (LPARAM{1} << 30) | (LPARAM{1} << 31) : 0);
}

INPUT Stroke(WORD key, bool release) {
    INPUT stroke{};
    stroke.type = INPUT_KEYBOARD;
    stroke.ki.wVk = key;
    stroke.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return stroke;
}

}  // namespace

void HandleQueued() {
    // The high word tells what is in the queue now. Timers are not in the mask, so a running one
    // cannot prolong the wait.
    WaitUntil(
        [] { return HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_INPUT | QS_SENDMESSAGE)) == 0; },
        std::chrono::seconds{2});
}

void PressKey(CIoPanelDlg& panel, WORD virtualKey) {
    // Chosen once, so the release follows the press even if the press moves the focus.
    const HWND target = GetFocus() != nullptr ? GetFocus() : Window(panel);
    PostMessageA(target, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    PostMessageA(target, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
    HandleQueued();
}

bool TypeKeys(CIoPanelDlg& panel, std::initializer_list<WORD> keys,
              const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    std::vector<INPUT> strokes;
    for (const WORD key : keys) {
        strokes.push_back(Stroke(key, false));
    }
    // Shift+Tab becomes Shift down, Tab down, Tab up, Shift up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        strokes.push_back(Stroke(*key, true));
    }
    // Activating the window would give the focus back to where it was when it lost it.
    if (GetForegroundWindow() != Window(panel)) {
        const HWND focus = GetFocus();
        SetForegroundWindow(Window(panel));
        SetFocus(focus);
    }
    SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
    return WaitUntil(done, timeout);
}

int FocusedId(const CIoPanelDlg& panel) {
    const HWND focus = GetFocus();
    return focus != nullptr && IsChild(Window(panel), focus) ? GetDlgCtrlID(focus) : 0;
}

std::string SelectedText(const CIoPanelDlg& panel, int controlId) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(Control(panel, controlId), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return panel.GetItemText(controlId).substr(start, end - start);
}

}  // namespace win32_panel_test
