// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>

#include "history/ChannelHistory.h"

namespace bench {

inline constexpr long long kDaySeconds = 24 * 60 * 60;
inline const history::Time kDayStart =
    std::chrono::sys_days{std::chrono::year{2026} / std::chrono::December / 18};

// The history at its fullest: 24 hours of one poll a second in all eight channels, each input
// changing every minute and each counter counting its rising edges.
std::unique_ptr<history::ChannelHistory> FullDay();

}  // namespace bench
