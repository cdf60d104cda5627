// SPDX-License-Identifier: MIT
#include "bridge/mqtt/OutboundQueue.h"

#include <algorithm>

namespace zr715bridge {
namespace {

// Chunks the pool asks the system for: large, so that mappings stay few.
constexpr std::pmr::pool_options kPoolOptions{64 * 1024, 4096};

}  // namespace

OutboundQueue::OutboundQueue(std::size_t eventLimit)
    : m_eventLimit(eventLimit), m_pool(kPoolOptions, &m_mapped) {
    m_waiting.emplace(&m_pool);
}

void OutboundQueue::Push(const OutboundMessage& message) {
    Waiting& waiting = *m_waiting;
    if (message.retain) {
        if (const auto found = waiting.retained.find(message.topic);
            found != waiting.retained.end()) {
            // Copied out first, since erasing the map node ends the life of `found`. The map goes
            // before the list because its key views the topic in the list entry.
            const Entry replaced = found->second;
            waiting.retained.erase(found);
            waiting.order.erase(replaced);
            ++m_superseded;
        }
    } else if (waiting.events.size() >= m_eventLimit) {
        // The deque holds iterators into the list, so the oldest event is unlinked from the middle
        // without a search, and retained messages around it stay.
        waiting.order.erase(waiting.events.front());
        waiting.events.pop_front();
        ++m_dropped;
    }
    waiting.order.push_back({std::pmr::string(message.topic, &m_pool),
                             std::pmr::string(message.payload, &m_pool), message.retain});
    const Entry added = std::prev(waiting.order.end());
    if (message.retain) {
        // The key must view the stored copy: the caller's topic may be gone once Push returns.
        waiting.retained.emplace(added->topic, added);
    } else {
        waiting.events.push_back(added);
    }
    m_peak = std::max(m_peak, waiting.order.size());
}

std::optional<OutboundMessage> OutboundQueue::Front() const {
    if (m_waiting->order.empty()) {
        return std::nullopt;
    }
    const Stored& front = m_waiting->order.front();
    return OutboundMessage{front.topic, front.payload, front.retain};
}

void OutboundQueue::Pop() {
    Waiting& waiting = *m_waiting;
    const Entry front = waiting.order.begin();
    if (front->retain) {
        waiting.retained.erase(front->topic);
    } else {
        // Events leave in the order they came, so the front one is the oldest.
        waiting.events.pop_front();
    }
    waiting.order.erase(front);
    if (waiting.order.empty()) {
        Emptied();
    }
}

void OutboundQueue::Clear() {
    // Retained messages are not counted, only events.
    m_dropped += m_waiting->events.size();
    m_waiting->retained.clear();
    m_waiting->events.clear();
    m_waiting->order.clear();
    Emptied();
}

void OutboundQueue::Emptied() {
    // A peak of 999 leaves the chunks in the pool for reuse; 1000 gives them back.
    if (m_peak >= kBacklogWorthReleasing) {
        // The containers must be destroyed before the release, which frees the blocks they live
        // in, and built anew after it, as the other methods dereference m_waiting unchecked.
        m_waiting.reset();
        m_pool.release();
        m_waiting.emplace(&m_pool);
    }
    m_peak = 0;
}

}  // namespace zr715bridge
