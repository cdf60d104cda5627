// SPDX-License-Identifier: MIT
#include "platform/ui/EventLoopWatcher.h"

#include "platform/ui/win32/Win32LoopWatcher.h"

namespace platform {

// Picks the Win32 watcher, handing it to the caller as a plain LoopWatcher.
std::unique_ptr<LoopWatcher> MakeEventLoopWatcher() {
    return std::make_unique<win32::Win32LoopWatcher>();
}

}  // namespace platform
