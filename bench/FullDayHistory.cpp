// SPDX-License-Identifier: MIT
#include "bench/FullDayHistory.h"

namespace bench {

std::unique_ptr<history::ChannelHistory> FullDay() {
    auto channels = std::make_unique<history::ChannelHistory>();
    for (long long second = 0; second < kDaySeconds; ++second) {
        for (int channel = 1; channel <= history::kChannels; ++channel) {
            // Odd channels start On and even ones Off, so neighbouring channels are opposite at
            // every second: in minute 0 channel 1 gives (0 + 1) % 2 = 1, On, and channel 2 gives
            // 0, Off; at second 60 both swap.
            const bool on = (second / 60 + channel) % 2 == 1;
            channels->Add(channel, {kDayStart + std::chrono::seconds(second),
                                    on ? history::InputState::On : history::InputState::Off,
                                    history::CounterState::Number,
                                    second / 120,
                                    {}});
        }
    }
    return channels;
}

}  // namespace bench
