// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zr715bridge {

struct OutboundMessage {
    std::string topic;
    std::string payload;
    bool retain = false;
};

// What waits to go to the broker. A retained message is a topic's latest value: it replaces one
// still waiting on the same topic and takes its place at the back, so the broker gets each
// topic's latest value, in the order the values were last set. Other messages (events such as
// command results) each keep their place, and beyond `eventLimit` of them the oldest is dropped.
// So the queue never holds more than one message per retained topic plus `eventLimit`.
class OutboundQueue {
  public:
    explicit OutboundQueue(std::size_t eventLimit) : m_eventLimit(eventLimit) {}

    void Push(OutboundMessage message);
    // The message at the front, taken out; nullopt when nothing waits.
    std::optional<OutboundMessage> Pop();
    void Clear();

    std::size_t Size() const { return m_order.size(); }
    // Retained messages replaced before they went, and events dropped, since the start.
    std::uint64_t Superseded() const { return m_superseded; }
    std::uint64_t Dropped() const { return m_dropped; }

  private:
    using Entry = std::list<OutboundMessage>::iterator;

    const std::size_t m_eventLimit;
    std::list<OutboundMessage> m_order;
    // Keys view the topic held in the list entry, which stays put while it waits.
    std::unordered_map<std::string_view, Entry> m_retained;
    std::deque<Entry> m_events;  // oldest first
    std::uint64_t m_superseded = 0;
    std::uint64_t m_dropped = 0;
};

}  // namespace zr715bridge
