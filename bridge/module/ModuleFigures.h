// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace zr715bridge {

// What one module's polling came to so far, for monitoring. A figure of a poll is unset until
// there has been such a poll: a zero would pass for a poll that took no time.
struct ModuleFigures {
    std::uint64_t polls = 0;
    std::uint64_t latePolls = 0;  // started over kLatePollThreshold after their due time
    // Lines sent whose reply did not come, to polls and commands alike.
    std::uint64_t missingReplies = 0;
    // Connection attempts after the first one.
    std::uint64_t reconnects = 0;
    std::optional<std::chrono::microseconds> lastPollDuration;
    // How long after its due time the last poll started.
    std::optional<std::chrono::microseconds> lastPollLateness;
    // When the last poll answered in full ended.
    std::optional<std::chrono::system_clock::time_point> lastSuccess;
};

}  // namespace zr715bridge
