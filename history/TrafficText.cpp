// SPDX-License-Identifier: MIT
#include "history/TrafficText.h"

#include "text/TerminalText.h"
#include "text/Timestamp.h"

namespace history {

// Builds the line in a fixed order: time, the part chosen by the entry's fate, the channel name,
// the line end.
std::string TrafficTextLine(const TrafficLog& log, const TrafficEntry& entry,
                            const ChannelNames& names) {
    std::string line = zr715::IsoUtcTimestamp(entry.time);
    switch (entry.fate) {
        case Fate::Sent:
            line += " > " + entry.text;
            break;
        case Fate::Reply:
            line += " < " + entry.text;
            break;
        case Fate::Late:
            line += " < " + entry.text + " (late, dropped)";
            break;
        case Fate::Unasked:
            line += " < " + entry.text + " (unasked, dropped)";
            break;
        case Fate::NoReply: {
            // The lookup can give null, as the log drops old lines; the text then says "! no
            // reply" without naming the question.
            const TrafficEntry* sent = log.BySequence(entry.repliesTo);
            line += " ! no reply";
            if (sent != nullptr) {
                line += " to \"" + sent->text + '"';
            }
            if (!entry.text.empty()) {
                line += " (part: \"" + entry.text + "\")";
            }
            break;
        }
    }
    // Channels count from 1 and names from 0, so channel 3 reads names[2]. The range is tested
    // first because channel 0 would index outside the names.
    if (entry.channel >= 1 && entry.channel <= kChannels && !names[entry.channel - 1].empty()) {
        line += " [" + zr715::TerminalText(names[entry.channel - 1]) + ']';
    }
    line += '\n';
    return line;
}

}  // namespace history
