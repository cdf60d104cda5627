// SPDX-License-Identifier: MIT
#include "link/ChannelReading.h"

#include "link/ChannelWords.h"
#include "link/ReplyReading.h"

namespace zr715 {

std::optional<CounterReading> CounterOf(const Reply& reply) {
    if (!reply.Arrived()) {
        return std::nullopt;
    }
    const std::string_view text = WithoutTrailingCr(reply.text);
    return CounterReading{std::string(text), CounterValue(text)};
}

CounterReading ClearedCounter() {
    return {kClearedCounterText, 0};
}

ChannelReading ReadingOf(int channel, const Reply& input, const Reply& counter) {
    ChannelReading reading{channel, std::nullopt, CounterOf(counter)};
    if (input.Arrived()) {
        reading.input = InputState(input.text);
    }
    return reading;
}

}  // namespace zr715
