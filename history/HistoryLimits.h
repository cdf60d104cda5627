// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>

namespace history {

inline constexpr int kChannels = 8;

// How much the history keeps. The defaults keep 24 hours at one poll a second in every channel,
// within 32 MiB in all: samples beyond the age or the count go, oldest first.
struct HistoryLimits {
    static constexpr std::size_t kMemoryBudget = 32u << 20;
    // Counter texts that are not numbers are rare (a module in trouble): the last so many of each
    // channel keep their text, up to 255 bytes each.
    static constexpr std::size_t kDefaultTextsPerChannel = 1024;
    static constexpr std::size_t kTextBudget = 3u << 20;
    static constexpr std::size_t kSampleBytes = 24;
    static constexpr std::size_t kDefaultSamplesPerChannel =
        (kMemoryBudget - kTextBudget) / (kChannels * kSampleBytes);

    std::chrono::milliseconds keepFor = std::chrono::hours(24);
    std::size_t samplesPerChannel = kDefaultSamplesPerChannel;
    std::size_t textsPerChannel = kDefaultTextsPerChannel;
};

static_assert(HistoryLimits::kDefaultSamplesPerChannel >= 24 * 60 * 60,
              "24 hours at one poll a second");

}  // namespace history
