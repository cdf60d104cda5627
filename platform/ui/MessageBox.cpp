// SPDX-License-Identifier: MIT
#include "platform/ui/MessageBox.h"

#include "platform/ui/Backend.h"

namespace platform {
namespace {

MessageBoxHook& InstalledMessageBoxHook() {
    // Built on the first call, so a hook can be set even while other static objects are still
    // being initialised.
    static MessageBoxHook hook;
    return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    InstalledMessageBoxHook() = std::move(hook);
}

void ShowMessageBox(const MessageBoxRequest& request) {
    // An empty std::function tests false, so with no hook installed the request goes to the
    // backend.
    if (InstalledMessageBoxHook()) {
        InstalledMessageBoxHook()(request);
        return;
    }
    backend::ShowSystemMessageBox(request);
}

}  // namespace platform
