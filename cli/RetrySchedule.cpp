// SPDX-License-Identifier: MIT
#include "cli/RetrySchedule.h"

#include <algorithm>

namespace zr715 {

// Doubles the wait once per earlier failure, then cuts it: a fourth failure in a row gives 8 s, or
// 7.2 s when m_random returns 0.5.
RetrySchedule::Clock::time_point RetrySchedule::Failed(Clock::time_point now) {
    std::chrono::milliseconds wait = kFirstWait;
    // Stopping at kLongestWait keeps the doubling from overflowing after many failures; 64 s is
    // then trimmed to 60 s.
    for (int doubled = 0; doubled < m_failures && wait < kLongestWait; ++doubled) {
        wait *= 2;
    }
    wait = std::min(wait, kLongestWait);
    ++m_failures;
    const double cut = kJitter * std::clamp(m_random(), 0.0, 1.0);
    return now + std::chrono::duration_cast<std::chrono::milliseconds>(wait * (1.0 - cut));
}

}  // namespace zr715
