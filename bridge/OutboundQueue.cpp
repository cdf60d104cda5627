// SPDX-License-Identifier: MIT
#include "bridge/OutboundQueue.h"

namespace zr715bridge {

// Keeps waiting messages in one list in sending order, with an index of retained topics and a
// queue of events pointing into it. Push and Pop must change the list and its index together.
void OutboundQueue::Push(OutboundMessage message) {
    if (message.retain) {
        if (const auto found = m_retained.find(message.topic); found != m_retained.end()) {
            const Entry waiting = found->second;
            // Erased before the list entry, which owns the text the key views.
            m_retained.erase(found);
            m_order.erase(waiting);
            ++m_superseded;
        }
        m_order.push_back(std::move(message));
        const Entry added = std::prev(m_order.end());
        // The key must view the stored topic, as the argument has been moved from.
        m_retained.emplace(added->topic, added);
        return;
    }
    if (m_events.size() >= m_eventLimit) {
        m_order.erase(m_events.front());
        m_events.pop_front();
        ++m_dropped;
    }
    m_order.push_back(std::move(message));
    m_events.push_back(std::prev(m_order.end()));
}

std::optional<OutboundMessage> OutboundQueue::Pop() {
    if (m_order.empty()) {
        return std::nullopt;
    }
    const Entry front = m_order.begin();
    if (front->retain) {
        m_retained.erase(front->topic);
    } else {
        // Events leave in the order they came, so the front one is the oldest.
        m_events.pop_front();
    }
    OutboundMessage message = std::move(*front);
    m_order.erase(front);
    return message;
}

void OutboundQueue::Clear() {
    // The index goes first, while its keys are still valid.
    m_retained.clear();
    m_events.clear();
    m_order.clear();
}

}  // namespace zr715bridge
