// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "link/ProtocolConstants.h"

namespace zr715bridge {

// What a module last reported for one channel; empty until a reply brought it.
struct ChannelReading {
    std::optional<bool> inputOn;
    std::optional<std::string> counter;  // the reply text as it came
};

struct ModuleReadings {
    std::array<ChannelReading, zr715::kChannelCount> channels;
    std::chrono::system_clock::time_point time{};  // when the last of these replies came
};

}  // namespace zr715bridge
