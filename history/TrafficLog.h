// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "history/Sample.h"

namespace history {

enum class Direction : std::uint8_t { Sent, Received };

// What became of a line. A sent line is Sent; a received one answered its line (Reply), came
// after its exchange had ended (Late) or while nothing was asked (Unasked), and was dropped.
// NoReply stands for the reply that never came: an entry of its own, received side, tied to the
// line it should have answered, holding whatever part of a line had come.
enum class Fate : std::uint8_t { Sent, Reply, Late, Unasked, NoReply };

struct TrafficEntry {
    std::uint64_t sequence = 0;  // counts every line ever added, so a view keeps its place
    Time time;
    Direction direction = Direction::Sent;
    Fate fate = Fate::Sent;
    int channel = 0;              // the channel the line is about, or 0
    std::uint64_t repliesTo = 0;  // the sent line's sequence, for Reply and NoReply; else 0
    std::string text;             // printable (see TerminalText), without the line end
};

// The last lines of the conversation with the module, oldest dropped first.
class TrafficLog {
  public:
    static constexpr std::size_t kDefaultCapacity = 100'000;
    static constexpr std::string_view kSecretShown = "********";

    explicit TrafficLog(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // A new connection: what comes before its first line sent answers nothing of the last one.
    void NewConnection();
    // A line sent; its channel is read from the command.
    void AddSent(Time time, std::string_view line);
    // The password line: the text is never taken, only the mask is kept.
    void AddSecretSent(Time time);
    // A line received: the reply to the last line sent, or a line dropped (Late, Unasked).
    void AddReceived(Time time, Fate fate, std::string_view line);
    // The last line sent got no whole line in answer; `part` is what came of one.
    void AddNoReply(Time time, std::string_view part);

    // Lets go of every line kept; sequence numbers go on from where they were.
    void Clear() { m_entries.clear(); }

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    // The sequence number the first kept line has, and the one the next line will get.
    std::uint64_t FirstSequence() const { return m_nextSequence - m_entries.size(); }
    std::uint64_t NextSequence() const { return m_nextSequence; }
    // 0 is the oldest kept.
    const TrafficEntry& At(std::size_t index) const { return m_entries[index]; }
    // The kept line with this sequence number; nullptr once dropped or not yet added.
    const TrafficEntry* BySequence(std::uint64_t sequence) const;

  private:
    void Add(TrafficEntry entry);

    std::size_t m_capacity;
    std::deque<TrafficEntry> m_entries;
    std::uint64_t m_nextSequence = 1;
    std::uint64_t m_lastSent = 0;
    int m_lastSentChannel = 0;
};

}  // namespace history
