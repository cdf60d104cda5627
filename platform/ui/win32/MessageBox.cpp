// SPDX-License-Identifier: MIT
// The program's message boxes on Win32: MessageBoxA.
#include "platform/ui/Backend.h"
#include "platform/ui/win32/WindowAccess.h"

namespace platform::backend {
namespace {

UINT IconStyle(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return MB_ICONEXCLAMATION;
        case MessageIcon::Error:
            return MB_ICONERROR;
        case MessageIcon::None:
            break;
    }
    return 0;
}

}  // namespace

void ShowSystemMessageBox(const MessageBoxRequest& request) {
    const HWND owner = request.owner != nullptr ? win32::WindowOf(*request.owner) : nullptr;
    // Without an owner the box stops the whole program until it is answered.
    MessageBoxA(owner, request.text.c_str(), request.caption.c_str(),
                MB_OK | IconStyle(request.icon) | (owner == nullptr ? MB_TASKMODAL : 0));
}

}  // namespace platform::backend
