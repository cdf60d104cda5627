// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

#include "platform/ui/MessageIcon.h"

class QWidget;

// Every message the program shows goes through ShowMessageBox: one OK button, modal to its
// owner (or to the whole application when there is none).
namespace platform {

struct MessageBoxRequest {
    QString text;
    QString caption;
    MessageIcon icon;
    QWidget* owner;
};

using MessageBoxHook = std::function<void(const MessageBoxRequest&)>;

// Tests: the hook sees every box and answers it with OK; an empty hook brings back the real box.
void SetMessageBoxHook(MessageBoxHook hook);
void ShowMessageBox(const MessageBoxRequest& request);

// The executable's file name without directory and without extension.
QString ApplicationName();
// The folder that holds the executable.
QString ApplicationDirectory();
// Both of the above from the executable's path, in place of the running program's own.
void SetApplicationNameFromPath(const QString& executablePath);

}  // namespace platform
