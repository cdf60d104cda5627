// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "history/HistoryLimits.h"
#include "history/Sample.h"
#include "history/SampleSeries.h"

namespace history {

// Every reading of the module's channels 1 to 8 over time, each channel a series of its own.
class ChannelHistory {
  public:
    explicit ChannelHistory(const HistoryLimits& limits = {});

    // Channels out of 1 to 8 are not kept.
    void Add(int channel, const Sample& sample);

    // Channel 1 to 8.
    const SampleSeries& Series(int channel) const;
    // The last reading at or before `time`: what the channel showed then (a gap included).
    std::optional<Sample> ValueAt(int channel, Time time) const;
    // Bytes held allocated by every series.
    std::size_t MemoryBytes() const;

  private:
    std::array<SampleSeries, kChannels> m_series;
};

}  // namespace history
