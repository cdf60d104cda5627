// SPDX-License-Identifier: MIT
#include "tests/shell/PanelCloser.h"

#include <windows.h>

#include "res/PanelTemplate.h"

namespace {

// The timer callback receives no object pointer, so it reaches the live closer through this one.
// It holds one closer at a time.
PanelCloser* g_closer = nullptr;

// The panel is the thread's visible window that bears the panel's caption.
HWND VisiblePanel() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            // Longer captions are cut to 63 characters, so the template's caption must be shorter
            // than that to match.
            char caption[64] = {};
            GetWindowTextA(window, caption, sizeof caption);
            if (IsWindowVisible(window) &&
                std::string_view(caption) == res::kPanelTemplate.caption) {
                *reinterpret_cast<HWND*>(result) = window;
                // FALSE ends the enumeration at the first match; with no match `found` stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// A timer of the thread, which the panel's modal loop delivers.
struct PanelCloser::Watch {
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        // KillTimer leaves a WM_TIMER that is already queued, so a late call can come after the
        // closer has gone.
        if (g_closer == nullptr) {
            return;
        }
        if (const HWND panel = VisiblePanel()) {
            g_closer->m_panelWasShown = true;
            // Posted, not sent, so that this callback returns before the panel handles its cancel
            // command.
            PostMessageA(panel, WM_COMMAND, IDCANCEL, 0);
        }
    }
    // Without a window SetTimer picks the id itself, and KillTimer needs that returned id.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, &Look);
    ~Watch() { KillTimer(nullptr, timer); }
};

PanelCloser::PanelCloser() {
    g_closer = this;
    m_watch = std::make_unique<Watch>();
}

PanelCloser::~PanelCloser() {
    // The timer stops before the pointer that its callback uses is cleared.
    m_watch.reset();
    g_closer = nullptr;
}

bool PanelCloser::PanelOnScreen() {
    return VisiblePanel() != nullptr;
}
