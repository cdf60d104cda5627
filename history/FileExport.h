// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "history/ChannelHistory.h"
#include "history/CsvExport.h"
#include "history/TrafficLog.h"

namespace history {

// The whole history as CSV (see CsvRow) into `path`, created or emptied. None when it was
// written in full; else why not, the file then holding whole rows only.
std::optional<std::string> SaveHistoryCsv(const ChannelHistory& history, const ChannelNames& names,
                                          const std::string& path);

// The whole traffic as text (see TrafficTextLine), the same way.
std::optional<std::string> SaveTrafficText(const TrafficLog& log, const ChannelNames& names,
                                           const std::string& path);

}  // namespace history
