// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "history/ChannelHistory.h"
#include "history/HistoryLimits.h"
#include "history/Sample.h"

namespace history {

// The operator's names for channels 1 to 8; an empty one is no name.
using ChannelNames = std::array<std::string, kChannels>;

inline constexpr std::string_view kCsvHeader = "time,channel,name,input,counter\n";

// One reading as a CSV row, its line end included: UTC time with milliseconds, the channel, its
// name, the input as 1 or 0, the counter; a field is empty where the reading is missing or was
// not asked for. Names and counter texts are made safe as CsvField makes them.
std::string CsvRow(int channel, const Sample& sample, const ChannelNames& names);

// Calls `row` with each reading of the history as a row, in time order (channel order within one
// time), and stops when it returns false.
void ForEachCsvRow(const ChannelHistory& history, const ChannelNames& names,
                   const std::function<bool(const std::string& row)>& row);

}  // namespace history
