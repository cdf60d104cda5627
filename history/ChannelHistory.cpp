// SPDX-License-Identifier: MIT
#include "history/ChannelHistory.h"

#include <utility>

namespace history {
namespace {

// Keeps one series per channel, channel 1 at index 0, and finds what a channel showed at a given
// time. MakeSeries expands to one SampleSeries for each index, all with the same limits.
template <std::size_t... I>
std::array<SampleSeries, kChannels> MakeSeries(const HistoryLimits& limits,
                                               std::index_sequence<I...>) {
    return {((void)I, SampleSeries(limits))...};
}

bool IsChannel(int channel) {
    return channel >= 1 && channel <= kChannels;
}

}  // namespace

ChannelHistory::ChannelHistory(const HistoryLimits& limits)
    : m_series(MakeSeries(limits, std::make_index_sequence<kChannels>())) {}

void ChannelHistory::Add(int channel, const Sample& sample) {
    if (IsChannel(channel)) {
        m_series[static_cast<std::size_t>(channel - 1)].Add(sample);
    }
}

const SampleSeries& ChannelHistory::Series(int channel) const {
    // Channel 0 wraps to a huge index, so at() throws for it as for any channel above the last.
    return m_series.at(static_cast<std::size_t>(channel - 1));
}

std::optional<Sample> ChannelHistory::ValueAt(int channel, Time time) const {
    const SampleSeries& series = Series(channel);
    // One millisecond later, so that a reading at `time` itself counts: with readings at 100 and
    // 200, time 200 gives index 2, and the one before it is returned.
    const std::size_t after = series.FirstAtOrAfter(SampleSeries::ToMs(time) + 1);
    if (after == 0) {
        return std::nullopt;
    }
    return series.At(after - 1);
}

std::size_t ChannelHistory::MemoryBytes() const {
    std::size_t bytes = 0;
    for (const SampleSeries& series : m_series) {
        bytes += series.MemoryBytes();
    }
    return bytes;
}

}  // namespace history
