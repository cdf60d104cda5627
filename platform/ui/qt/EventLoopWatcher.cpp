// SPDX-License-Identifier: MIT
#include "platform/ui/EventLoopWatcher.h"

#include "platform/ui/qt/QtLoopWatcher.h"

namespace platform {

// Gives callers that know only the LoopWatcher interface the Qt implementation.
std::unique_ptr<LoopWatcher> MakeEventLoopWatcher() {
    return std::make_unique<qt::QtLoopWatcher>();
}

}  // namespace platform
