#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ctl/ChannelReading.h"
#include "ctl/CtlOptions.h"

namespace zr715ctl {

// Readings of one or more channels: an aligned table, a JSON document {"channels": [...]}, or
// CSV with the header channel,input,counter. An input not asked for shows as "-", null or an
// empty field.
std::string FormatReadings(std::span<const ChannelReading> readings, OutputFormat format);

// The line printed before the first watch line: the CSV header, else nothing.
std::string FormatWatchHeader(OutputFormat format);

// One watch line for a poll of every channel, stamped with `timestamp`; ends in LF. JSON comes
// as one object per line.
std::string FormatWatchLine(std::string_view timestamp, std::span<const ChannelReading> readings,
                            OutputFormat format);

// The reply to a raw line.
std::string FormatSendReply(std::string_view line, std::string_view reply, OutputFormat format);

}  // namespace zr715ctl
