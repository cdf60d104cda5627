// SPDX-License-Identifier: MIT
#include "platform/net/MillisecondClock.h"

#include <chrono>

namespace platform {

// Counts from a static start point that the first call sets, thread-safely, so that call returns
// about 0.
std::int64_t MillisecondsSinceStart() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace platform
