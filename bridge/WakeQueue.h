// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zr715bridge {

// When each of many parties next wants the time, ordered, so that the loop finds the earliest
// and the due ones without looking at every party.
class WakeQueue {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit WakeQueue(std::size_t parties) : m_wakes(parties) {}

    // Party `index` wants to wake at `when`; none: it wants no time. Parties beyond those there
    // were join.
    void Set(std::size_t index, std::optional<TimePoint> when);
    std::optional<TimePoint> Earliest() const;
    // The parties whose time has come, taken out of the queue.
    std::vector<std::size_t> TakeDue(TimePoint now);

  private:
    std::vector<std::optional<TimePoint>> m_wakes;
    std::set<std::pair<TimePoint, std::size_t>> m_order;
};

}  // namespace zr715bridge
