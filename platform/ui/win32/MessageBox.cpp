// SPDX-License-Identifier: MIT
#include <windows.h>

#include <array>

#include "platform/ui/DialogWindow.h"

namespace platform {
namespace {

std::function<void(const MessageBoxShown&)>& Hook() {
    static std::function<void(const MessageBoxShown&)> hook;
    return hook;
}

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

void ShowMessageBox(const MessageBoxShown& box) {
    if (Hook()) {
        Hook()(box);
        return;
    }
    const HWND owner =
        box.owner != nullptr ? reinterpret_cast<HWND>(box.owner->WindowHandle()) : nullptr;
    // Without an owner the box stops the whole program until it is answered.
    MessageBoxA(owner, box.text.c_str(), box.caption.c_str(),
                MB_OK | IconStyle(box.icon) | (owner == nullptr ? MB_TASKMODAL : 0));
}

void SetMessageBoxHookForTests(std::function<void(const MessageBoxShown&)> hook) {
    Hook() = std::move(hook);
}

std::string ExecutableName() {
    std::array<char, MAX_PATH> path{};
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), path.size());
    std::string name(path.data(), length);
    name.erase(0, name.find_last_of("\\/:") + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

}  // namespace platform
