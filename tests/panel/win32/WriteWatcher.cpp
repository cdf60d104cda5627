// SPDX-License-Identifier: MIT
// Every text the program writes into an edit reaches the edit's window procedure as WM_SETTEXT;
// the watcher takes the procedure's place (subclassing) and hands each message on.
#include "tests/panel/WriteWatcher.h"

#include <windows.h>

#include <map>

#include "tests/panel/win32/PanelWindow.h"

namespace commands_test {

// Tells a callback of each text set on one edit control, just before the control takes it. The
// constructor swaps in a window procedure that finds its Hook by window handle in a static map,
// and the destructor puts the old one back. A control that is missing or not an edit is left
// alone.
struct WriteWatcher::Hook {
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Hook* hook = Hooks().at(window);
        if (message == WM_SETTEXT && lParam != 0) {
            hook->written(reinterpret_cast<const char*>(lParam));
        }
        return CallWindowProcA(hook->original, window, message, wParam, lParam);
    }
    static std::map<HWND, Hook*>& Hooks() {
        static std::map<HWND, Hook*> hooks;
        return hooks;
    }

    HWND edit = nullptr;
    WNDPROC original = nullptr;
    std::function<void(const std::string&)> written;
};

WriteWatcher::WriteWatcher(CIoPanelDlg& panel, int controlId,
                           std::function<void(const std::string&)> written)
    : m_hook(std::make_unique<Hook>()) {
    const HWND control = win32_panel_test::Control(panel, controlId);
    char name[16] = {};
    // Returning here leaves edit null, which is what Watching and the destructor go by.
    if (control == nullptr || GetClassNameA(control, name, sizeof name) == 0 ||
        std::string_view(name) != "Edit") {
        return;
    }
    m_hook->edit = control;
    m_hook->written = std::move(written);
    // The entry must be there before the swap: Procedure looks it up with at(), which throws for
    // an unknown window.
    Hook::Hooks()[control] = m_hook.get();
    m_hook->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Hook::Procedure)));
}

WriteWatcher::~WriteWatcher() {
    if (m_hook->edit != nullptr) {
        // Put back before the entry goes, so no message reaches Procedure without one.
        SetWindowLongPtrA(m_hook->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_hook->original));
        Hook::Hooks().erase(m_hook->edit);
    }
}

bool WriteWatcher::Watching() const {
    return m_hook->edit != nullptr;
}

}  // namespace commands_test
