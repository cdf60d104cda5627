// SPDX-License-Identifier: MIT
#include "history/TrafficLog.h"

#include <utility>

#include "link/CommandFormat.h"
#include "text/TerminalText.h"

namespace history {

// Logs sent and received lines under running sequence numbers and ties replies to what they
// answer. Each sent line is remembered as the last one, with its channel, and AddReceived and
// AddNoReply copy that into their entries. This call clears the memory, so a reply before the next
// sent line has channel 0 and answers 0.
void TrafficLog::NewConnection() {
    m_lastSent = 0;
    m_lastSentChannel = 0;
}

void TrafficLog::AddSent(Time time, std::string_view line) {
    // A line from which no channel can be read counts as channel 0.
    const int channel = zr715::CommandChannel(line).value_or(0);
    Add({0, time, Direction::Sent, Fate::Sent, channel, 0, zr715::TerminalText(line)});
    // Add has just moved the counter on, so the entry's own number is one less.
    m_lastSent = m_nextSequence - 1;
    m_lastSentChannel = channel;
}

void TrafficLog::AddSecretSent(Time time) {
    Add({0, time, Direction::Sent, Fate::Sent, 0, 0, std::string(kSecretShown)});
    m_lastSent = m_nextSequence - 1;
    m_lastSentChannel = 0;
}

// A dropped line answers nothing, so it belongs to no channel.
void TrafficLog::AddReceived(Time time, Fate fate, std::string_view line) {
    const bool reply = fate == Fate::Reply;
    Add({0, time, Direction::Received, fate, reply ? m_lastSentChannel : 0, reply ? m_lastSent : 0,
         zr715::TerminalText(line)});
}

void TrafficLog::AddNoReply(Time time, std::string_view part) {
    Add({0, time, Direction::Received, Fate::NoReply, m_lastSentChannel, m_lastSent,
         zr715::TerminalText(part)});
}

const TrafficEntry* TrafficLog::BySequence(std::uint64_t sequence) const {
    if (sequence < FirstSequence() || sequence >= m_nextSequence) {
        return nullptr;
    }
    // Kept numbers have no holes, so the distance from the first is the index: with 3 to 5 kept, 4
    // is at 1.
    return &m_entries[static_cast<std::size_t>(sequence - FirstSequence())];
}

void TrafficLog::Add(TrafficEntry entry) {
    // Replaces the 0 the callers put there; numbering starts at 1, which leaves 0 free to mean no
    // line.
    entry.sequence = m_nextSequence++;
    m_entries.push_back(std::move(entry));
    if (m_entries.size() > m_capacity) {
        m_entries.pop_front();
    }
}

}  // namespace history
