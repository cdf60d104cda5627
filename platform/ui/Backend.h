// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/ui/MessageBox.h"

// What each window system's folder supplies to the code here that all of them share.
namespace platform::backend {

// The running program's own full path.
std::string ExecutablePath();
// A file (not a folder) is there.
bool IsFile(const std::string& path);
// Asks the system to open the file with its viewer for the type; false when it could not.
bool OpenWithViewer(const std::string& path);
// The window system's own box, modal to its owner's window.
void ShowSystemMessageBox(const MessageBoxRequest& request);

}  // namespace platform::backend
