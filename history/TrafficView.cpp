// SPDX-License-Identifier: MIT
#include "history/TrafficView.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace history {
namespace {

// Keeps the rows that pass a filter as ascending sequence numbers, and looks the entries up in the
// log when a row is read. SetFilter starts over at the log's oldest line and leaves the scan to
// Update, which later only trims the front and appends new matches. Call Update after the log has
// changed and before reading rows, since a row may name a line already dropped.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

}  // namespace

bool Matches(const TrafficFilter& filter, const TrafficEntry& entry) {
    return (!filter.direction || *filter.direction == entry.direction) &&
           (filter.channel == 0 || filter.channel == entry.channel) &&
           (filter.text.empty() || ContainsIgnoringCase(entry.text, filter.text));
}

void TrafficView::SetFilter(TrafficFilter filter) {
    m_filter = std::move(filter);
    m_shown.clear();
    m_dropped = 0;
    m_seenUpTo = m_log.FirstSequence();
    Update();
}

void TrafficView::Update() {
    const std::uint64_t first = m_log.FirstSequence();
    while (m_dropped < m_shown.size() && m_shown[m_dropped] < first) {
        ++m_dropped;
    }
    // Compacted now and then, so the dropped rows cost nothing for long.
    if (m_dropped > 0 && m_dropped >= m_shown.size() / 2) {
        // With 10 rows, 4 dropped ones stay and 5 are erased.
        m_shown.erase(m_shown.begin(), m_shown.begin() + static_cast<std::ptrdiff_t>(m_dropped));
        m_dropped = 0;
    }
    // Lines can come and go between two calls; starting no earlier than the log's first line keeps
    // the lookup below from dereferencing null.
    for (std::uint64_t sequence = std::max(m_seenUpTo, first); sequence < m_log.NextSequence();
         ++sequence) {
        if (Matches(m_filter, *m_log.BySequence(sequence))) {
            m_shown.push_back(sequence);
        }
    }
    m_seenUpTo = m_log.NextSequence();
}

std::size_t TrafficView::RowOf(std::uint64_t sequence) const {
    const auto begin = m_shown.begin() + static_cast<std::ptrdiff_t>(m_dropped);
    // The binary search relies on the ascending order. With rows 4, 7 and 9, sequence 5 gives row
    // 1 and 10 gives 3, which is Size().
    return static_cast<std::size_t>(std::lower_bound(begin, m_shown.end(), sequence) - begin);
}

}  // namespace history
