// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "history/CsvExport.h"
#include "history/TrafficLog.h"

namespace history {

// One line of the conversation as text, its line end included: the UTC time, then
//   > get_input1                       a line sent (the password as ********)
//   < 1                                the reply to the line before
//   < 1 (late, dropped)                a line that came after its exchange had ended
//   < 1 (unasked, dropped)             a line that came while nothing was asked
//   ! no reply to "get_input1"         the reply that never came; a part of a line that came
//   ! no reply to "get_icnt1" (part: "12")  is shown after it
// Texts are printable already (see TrafficLog).
// A line about a channel with a name ends with the name in brackets: "> get_icnt1 [Door]".
std::string TrafficTextLine(const TrafficLog& log, const TrafficEntry& entry,
                            const ChannelNames& names);

}  // namespace history
