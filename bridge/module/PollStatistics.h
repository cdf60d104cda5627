// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>

namespace zr715bridge {

// A poll that starts later than this after its due time counts as late.
inline constexpr std::chrono::milliseconds kLatePollThreshold{100};

// How well the loop keeps the poll schedule, summed over all modules.
struct PollStatistics {
    std::uint64_t started = 0;
    std::uint64_t late = 0;
    // Due times that passed while the module was still busy with the poll or command before.
    std::uint64_t skipped = 0;
    std::chrono::microseconds worstDelay{0};
};

}  // namespace zr715bridge
