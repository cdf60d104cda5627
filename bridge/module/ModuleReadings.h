// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>

#include "link/ChannelReading.h"
#include "link/ProtocolConstants.h"

namespace zr715bridge {

// What a module last reported, per channel; a field stays empty until a reply brought it, and a
// reply that did not come leaves the field as it was.
struct ModuleReadings {
    std::array<zr715::ChannelReading, zr715::kChannelCount> channels = [] {
        std::array<zr715::ChannelReading, zr715::kChannelCount> numbered{};
        for (int i = 0; i < zr715::kChannelCount; ++i) {
            numbered[static_cast<std::size_t>(i)].channel = zr715::kFirstChannel + i;
        }
        return numbered;
    }();
    std::chrono::system_clock::time_point time{};  // when the last of these replies came

    // Takes each field that `reading` holds; true when any value changed.
    bool Take(const zr715::ChannelReading& reading);
};

}  // namespace zr715bridge
