// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>

#include "bridge/module/ModuleCommand.h"
#include "bridge/mqtt/TopicNames.h"

namespace zr715bridge {

// A command's payload is a word: "ON", "OFF", or anything short for a reset.
inline constexpr std::size_t kLongestCommandPayload = 32;
// A channel level is a digit; a longer one is refused without being repeated in the result.
inline constexpr std::size_t kLongestChannelLevel = 8;

// The outcome of a command refused for its size before it reaches its module: a payload of more
// than kLongestCommandPayload bytes or a channel level of more than kLongestChannelLevel. The
// outcome leaves out the oversized part, so its result stays short. nullopt when neither is.
std::optional<CommandResult> RefusedForSize(const CommandTopic& topic, std::size_t payloadSize);

}  // namespace zr715bridge
