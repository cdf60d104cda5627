// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/net/LoopWatcher.h"

namespace platform {

// A LoopWatcher on the window system's own event loop, the one the program's dialogs run on:
// socket notifiers and a timer under Qt, socket messages (WSAAsyncSelect) and SetTimer on Win32.
std::unique_ptr<LoopWatcher> MakeEventLoopWatcher();

}  // namespace platform
