// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "platform/ui/ApplicationName.h"
#include "platform/ui/MessageIcon.h"

// Every message the program shows goes through ShowMessageBox: one OK button, modal to its
// owner (or to the whole program when there is none). Texts in the system's narrow encoding.
namespace platform {

class DialogWindow;

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageIcon icon;
    const DialogWindow* owner;
};

using MessageBoxHook = std::function<void(const MessageBoxRequest&)>;

// Tests: the hook sees every box and answers it with OK; an empty hook brings back the real box.
void SetMessageBoxHook(MessageBoxHook hook);
void ShowMessageBox(const MessageBoxRequest& request);

}  // namespace platform
