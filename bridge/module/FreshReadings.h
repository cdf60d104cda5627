// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "link/ChannelReading.h"

namespace zr715bridge {

// What the replies of one operation brought, never a value kept from an earlier reply: a channel
// whose reply did not come has an empty field here. `connection` counts the driver's connections
// (a module that restarted is on a new one); `time` is the loop's, when the operation ended.
struct FreshReadings {
    std::vector<zr715::ChannelReading> channels;
    std::uint64_t connection = 0;
    std::chrono::steady_clock::time_point time{};
};

}  // namespace zr715bridge
