// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/TrafficLog.h"

namespace history {

// Which lines of the traffic to show; an empty part lets every line through.
struct TrafficFilter {
    std::optional<Direction> direction;
    int channel = 0;   // 1 to 8: only lines about that channel
    std::string text;  // found in the line's printable text, case ignored
};

bool Matches(const TrafficFilter& filter, const TrafficEntry& entry);

// The lines of a log that pass a filter, as their sequence numbers, for a list view: a new
// filter looks through the whole log once; after that Update() looks only at lines added since
// and lets go of lines the log has dropped.
class TrafficView {
  public:
    explicit TrafficView(const TrafficLog& log) : m_log(log) {}

    void SetFilter(TrafficFilter filter);
    const TrafficFilter& Filter() const { return m_filter; }
    // Catches up with the log.
    void Update();

    std::size_t Size() const { return m_shown.size() - m_dropped; }
    // 0 is the oldest shown.
    std::uint64_t SequenceAt(std::size_t row) const { return m_shown[m_dropped + row]; }
    const TrafficEntry& At(std::size_t row) const { return *m_log.BySequence(SequenceAt(row)); }
    // The row showing this line, or the first row after it; Size() when none.
    std::size_t RowOf(std::uint64_t sequence) const;

  private:
    const TrafficLog& m_log;
    TrafficFilter m_filter;
    std::vector<std::uint64_t> m_shown;
    std::size_t m_dropped = 0;  // rows at the front of m_shown the log no longer has
    std::uint64_t m_seenUpTo = 0;
};

}  // namespace history
