// SPDX-License-Identifier: MIT
// The operator at the Win32 window: keys and characters posted to the control with the focus,
// which the dialog manager's loop takes as typed ones, and the close box's system command.
#include "tests/panel/PanelOperator.h"

#include <chrono>

#include "res/ResourceIds.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/win32/PanelWindow.h"

namespace {

// The keypad's Enter comes to a dialog as VK_RETURN too.
WORD VirtualKey(OperatorKey key) {
    switch (key) {
        case OperatorKey::Return:
        case OperatorKey::Enter:
            return VK_RETURN;
        case OperatorKey::Escape:
            return VK_ESCAPE;
        case OperatorKey::Space:
            return VK_SPACE;
        case OperatorKey::Tab:
            return VK_TAB;
    }
    return 0;
}

}  // namespace

void PressKey(CIoPanelDlg& panel, OperatorKey key) {
    win32_panel_test::PressKey(panel, VirtualKey(key));
}

// The dialog manager selects the whole text of an edit it gives the focus to.
void TypeInto(CIoPanelDlg& panel, int controlId, const std::string& text) {
    panel.SetFocusToItem(controlId);
    const HWND edit = win32_panel_test::Control(panel, controlId);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char c : text) {
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    win32_panel_test::HandleQueued();
}

void PressCloseBox(CIoPanelDlg& panel) {
    PostMessageA(win32_panel_test::Window(panel), WM_SYSCOMMAND, SC_CLOSE, 0);
    win32_panel_test::HandleQueued();
}

std::string SelectedText(const CIoPanelDlg& panel, int controlId) {
    return win32_panel_test::SelectedText(panel, controlId);
}

bool PressShiftTab(CIoPanelDlg& panel) {
    const int before = FocusedControl(panel);
    return win32_panel_test::TypeKeys(panel, {VK_SHIFT, VK_TAB},
                                      [&] { return FocusedControl(panel) != before; });
}

int FocusedControl(const CIoPanelDlg& panel) {
    return win32_panel_test::FocusedId(panel);
}

bool PanelStillOpen(const CIoPanelDlg& panel) {
    return IsWindowVisible(win32_panel_test::Window(panel)) != FALSE;
}

void PressConnect(CIoPanelDlg& panel) {
    Click(panel, res::IDC_CONNECT);
}

// F1 goes through the system's keyboard input; nothing shows when it has been handled.
void PressHelpKey(CIoPanelDlg& panel) {
    win32_panel_test::TypeKeys(
        panel, {VK_F1}, [] { return false; }, std::chrono::milliseconds(200));
}

namespace {

EventLoopProbe* g_probe = nullptr;

}  // namespace

// A timer of the thread, as every loop on it delivers one.
struct EventLoopProbe::Timer {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (g_probe != nullptr) {
            g_probe->Tick();
        }
    }
    UINT_PTR id = SetTimer(nullptr, 0, 5, &Tick);
    ~Timer() { KillTimer(nullptr, id); }
};

EventLoopProbe::EventLoopProbe() : m_last(Clock::now()) {
    g_probe = this;
    m_timer = std::make_unique<Timer>();
}

EventLoopProbe::~EventLoopProbe() {
    m_timer.reset();
    g_probe = nullptr;
}
