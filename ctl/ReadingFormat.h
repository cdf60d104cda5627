// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ctl/CtlOptions.h"
#include "link/ChannelReading.h"

namespace zr715ctl {

// Every reading zr715ctl prints as data is one record per channel, the same for poll, set, clear
// and watch:
//   JSON, one object per line: {"time":"2026-12-15T18:40:02.123Z","status":"online",
//                               "channel":1,"input":true,"counter":111}
//   CSV: time,status,channel,input,counter, the input as 1 or 0
// An unknown input or counter is null in JSON and an empty CSV field. A counter that is a
// decimal integer is a JSON number, any other text a string. status is "online" for readings,
// "offline" for the rows watch writes for each channel while it has no connection.
enum class LinkStatus { Online, Offline };

// The records of one poll (JSON or CSV) taken at `time`; in CSV after the header when
// `withCsvHeader` (at the start of a file).
std::string FormatRecords(std::string_view time, LinkStatus status,
                          std::span<const zr715::ChannelReading> readings, OutputFormat format,
                          bool withCsvHeader = false);

// The aligned table of poll, set and clear: CHANNEL, INPUT (ON or OFF), COUNTER; "-" where unknown.
std::string FormatTable(std::span<const zr715::ChannelReading> readings);

// One line of watch without --json or --csv: "<time> 1=ON:12 2=OFF:0 ...", "-" where unknown;
// or "<time> offline".
std::string FormatWatchLine(std::string_view time, LinkStatus status,
                            std::span<const zr715::ChannelReading> readings);

// Every channel unknown: what the offline rows hold.
std::span<const zr715::ChannelReading> OfflineReadings();

// The reply to a raw line: the text alone, or {"line":...,"reply":...} in JSON, or a CSV row
// line,reply (header only at the start of a file). A missing reply is null, or empty.
std::string FormatSendReply(std::string_view line, const std::optional<std::string>& reply,
                            OutputFormat format, bool withCsvHeader);

}  // namespace zr715ctl
