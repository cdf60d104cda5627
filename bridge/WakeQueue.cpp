// SPDX-License-Identifier: MIT
#include "bridge/WakeQueue.h"

namespace zr715bridge {

// Holds each party's wake time twice: by index in m_wakes, and sorted by time in m_order. Set and
// TakeDue change both together, because Set finds the old pair to erase through m_wakes. A party
// has at most one time queued.
void WakeQueue::Set(std::size_t index, std::optional<TimePoint> when) {
    if (index >= m_wakes.size()) {
        m_wakes.resize(index + 1);
    }
    std::optional<TimePoint>& current = m_wakes[index];
    if (current == when) {
        return;
    }
    if (current) {
        m_order.erase({*current, index});
    }
    current = when;
    if (current) {
        m_order.insert({*current, index});
    }
}

std::optional<WakeQueue::TimePoint> WakeQueue::Earliest() const {
    if (m_order.empty()) {
        return std::nullopt;
    }
    return m_order.begin()->first;
}

std::vector<std::size_t> WakeQueue::TakeDue(TimePoint now) {
    std::vector<std::size_t> due;
    // A time equal to `now` is due. Parties come out earliest first, the lower index first on a
    // tie.
    while (!m_order.empty() && m_order.begin()->first <= now) {
        const std::size_t index = m_order.begin()->second;
        m_order.erase(m_order.begin());
        m_wakes[index].reset();
        due.push_back(index);
    }
    return due;
}

}  // namespace zr715bridge
