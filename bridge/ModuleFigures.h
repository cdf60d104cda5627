// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>

namespace zr715bridge {

// What one module's polling came to so far, for monitoring.
struct ModuleFigures {
    std::uint64_t polls = 0;
    std::uint64_t latePolls = 0;  // started over kLatePollThreshold after their due time
    // Replies that did not come, to polls and commands alike.
    std::uint64_t missingReplies = 0;
    // Connection attempts after the first one.
    std::uint64_t reconnects = 0;
    std::chrono::microseconds lastPollDuration{0};
    // How long after its due time the last poll started.
    std::chrono::microseconds lastPollLateness{0};
};

}  // namespace zr715bridge
