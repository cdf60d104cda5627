// SPDX-License-Identifier: MIT
#include "platform/ui/MessageBox.h"

#include "platform/ui/Backend.h"

namespace platform {
namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

void ShowMessageBox(const MessageBoxRequest& request) {
    if (Hook()) {
        Hook()(request);
        return;
    }
    backend::ShowSystemMessageBox(request);
}

}  // namespace platform
