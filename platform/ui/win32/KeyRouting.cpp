// SPDX-License-Identifier: MIT
#include "platform/ui/win32/KeyRouting.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform::win32 {
namespace {

struct Route {
    HWND window;
    KeyTarget* target;
    bool dialogKeyboard;
};

// Hooks and windows belong to a thread.
thread_local std::vector<Route> t_routes;
thread_local HHOOK t_hook = nullptr;
// The window whose dialog keyboard is under way: the dialog manager shows the message to the
// filter again, which must let it through then.
thread_local HWND t_inDialogKeyboard = nullptr;

bool Held(int key) {
    return GetKeyState(key) < 0;
}

bool IsCtrlLetter(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam >= 'A' && message.wParam <= 'Z' &&
           Held(VK_CONTROL) && !Held(VK_MENU) && !Held(VK_SHIFT);
}

// An edit's own Ctrl keys (select all, copy, cut, paste, undo, redo) stay with the edit that has
// the focus, as in every program.
bool IsEditKey(const MSG& message) {
    constexpr std::string_view kEditLetters = "ACVXYZ";
    return kEditLetters.find(static_cast<char>(message.wParam)) != std::string_view::npos &&
           (SendMessageA(message.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
}

bool Take(MSG& message) {
    if (message.hwnd == nullptr) {
        return false;
    }
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (root == t_inDialogKeyboard) {
        return false;
    }
    const auto found = std::find_if(t_routes.begin(), t_routes.end(),
                                    [root](const Route& route) { return route.window == root; });
    if (found == t_routes.end()) {
        return false;
    }
    const Route route = *found;
    if (IsCtrlLetter(message) && !IsEditKey(message) &&
        route.target->OnCtrlLetter(static_cast<char>(message.wParam))) {
        return true;
    }
    if (!route.dialogKeyboard) {
        return false;
    }
    const HWND outer = t_inDialogKeyboard;
    t_inDialogKeyboard = root;
    const bool handled = IsDialogMessageA(root, &message) != FALSE;
    t_inDialogKeyboard = outer;
    return handled;
}

LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
    // Menus run loops of their own (MSGF_MENU) whose keys belong to the menu.
    if (code == MSGF_DIALOGBOX && Take(*reinterpret_cast<MSG*>(lParam))) {
        return TRUE;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void RouteKeys(HWND window, KeyTarget& target, bool dialogKeyboard) {
    StopRoutingKeys(window);
    if (t_routes.empty()) {
        t_hook = SetWindowsHookExA(WH_MSGFILTER, &Filter, nullptr, GetCurrentThreadId());
    }
    t_routes.push_back({window, &target, dialogKeyboard});
}

void StopRoutingKeys(HWND window) {
    std::erase_if(t_routes, [window](const Route& route) { return route.window == window; });
    if (t_routes.empty() && t_hook != nullptr) {
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
}

}  // namespace platform::win32
