// SPDX-License-Identifier: MIT
// The panel's run on Win32: the body starts from a timer of the thread, which the dialog's modal
// loop delivers, so the dialog's own timers (each of which the panel takes for its poll) stay the
// panel's.
#include <gtest/gtest.h>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/win32/PanelWindow.h"

namespace {

constexpr UINT kStartCheckMs = 10;

struct Run {
    CIoPanelDlg* panel;
    const std::function<void(CIoPanelDlg&)>* body;
    bool ran = false;
};
Run* g_run = nullptr;

// Once the window is on screen: a box shown during the initialisation runs a loop of its own.
void CALLBACK StartBody(HWND, UINT, UINT_PTR timer, DWORD) {
    Run* run = g_run;
    if (run == nullptr || run->ran || !run->panel->IsOpen() ||
        !IsWindowVisible(win32_panel_test::Window(*run->panel))) {
        return;
    }
    KillTimer(nullptr, timer);
    run->ran = true;
    (*run->body)(*run->panel);
    // EndDialog hides the window at once; a body that ended the run keeps its result.
    if (run->panel->IsOpen() && IsWindowVisible(win32_panel_test::Window(*run->panel))) {
        run->panel->EndDialog(2);
    }
}

}  // namespace

int RunPanel(CIoPanelDlg& panel, const std::function<void(CIoPanelDlg&)>& body) {
    EnsurePanelResources();
    Run run{&panel, &body};
    g_run = &run;
    const UINT_PTR timer = SetTimer(nullptr, 0, kStartCheckMs, &StartBody);
    const int result = panel.DoModal();
    KillTimer(nullptr, timer);
    g_run = nullptr;
    if (!run.ran) {
        ADD_FAILURE() << "the panel's modal run ended before the test could act";
    }
    return result;
}

// As the mouse does: the button takes the click and tells the dialog.
void Click(CIoPanelDlg& panel, int controlId) {
    const HWND button = win32_panel_test::Control(panel, controlId);
    ASSERT_NE(button, nullptr) << "no button " << controlId;
    SendMessageA(button, BM_CLICK, 0, 0);
    win32_panel_test::HandleQueued();
}
