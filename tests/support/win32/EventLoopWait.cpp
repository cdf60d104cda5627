// SPDX-License-Identifier: MIT
#include "tests/support/EventLoopWait.h"

#include <windows.h>

#include <array>
#include <string_view>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

bool IsDialog(HWND window) {
    std::array<char, 16> name{};
    return GetClassNameA(window, name.data(), static_cast<int>(name.size())) > 0 &&
           std::string_view(name.data()) == "#32770";
}

// As a modal loop does: keys for a dialog (the panel, a message box) go to its keyboard first.
void Dispatch(MSG& message) {
    const HWND top = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (top != nullptr && IsDialog(top) && IsDialogMessageA(top, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

}  // namespace

bool RunEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The quit belongs to the loop outside this one.
                PostQuitMessage(static_cast<int>(message.wParam));
                return done();
            }
            Dispatch(message);
        }
    }
    return true;
}

}  // namespace testsupport
