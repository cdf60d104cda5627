// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/mqtt/MappedMemory.h"

namespace zr715bridge {

// A message to the broker. Pushed, it is copied into the queue; from Front, its texts are the
// queue's own, the topic ending in a NUL, until it is popped.
struct OutboundMessage {
    std::string_view topic;
    std::string_view payload;
    bool retain = false;
};

// What waits to go to the broker. A retained message is a topic's latest value: it replaces one
// still waiting on the same topic and takes its place at the back, so the broker gets each
// topic's latest value, in the order the values were last set. Other messages (events such as
// command results) each keep their place, and beyond `eventLimit` of them the oldest is dropped.
// So the queue never holds more than one message per retained topic plus `eventLimit`.
// Its memory is its own: once a backlog of kBacklogWorthReleasing or more has gone, all of it
// goes back to the system.
class OutboundQueue {
  public:
    static constexpr std::size_t kBacklogWorthReleasing = 1000;

    explicit OutboundQueue(std::size_t eventLimit);

    void Push(const OutboundMessage& message);
    // The message at the front; nullopt when nothing waits.
    std::optional<OutboundMessage> Front() const;
    // Takes the message at the front out; there must be one.
    void Pop();
    // Empties the queue; the events in it count as dropped.
    void Clear();

    std::size_t Size() const { return m_waiting->order.size(); }
    // Retained messages replaced before they went, and events dropped, since the start.
    std::uint64_t Superseded() const { return m_superseded; }
    std::uint64_t Dropped() const { return m_dropped; }

  private:
    struct Stored {
        std::pmr::string topic;
        std::pmr::string payload;
        bool retain;
    };
    using Entry = std::pmr::list<Stored>::iterator;
    // Everything that waits, allocated from the pool.
    struct Waiting {
        explicit Waiting(std::pmr::memory_resource* memory)
            : order(memory), retained(memory), events(memory) {}
        std::pmr::list<Stored> order;
        // Keys view the topic held in the list entry, which stays put while it waits.
        std::pmr::unordered_map<std::string_view, Entry> retained;
        std::pmr::deque<Entry> events;  // oldest first
    };

    // Empties the queue and gives its memory back when a backlog has been.
    void Emptied();

    const std::size_t m_eventLimit;
    MappedMemory m_mapped;
    std::pmr::unsynchronized_pool_resource m_pool;
    std::optional<Waiting> m_waiting;
    std::size_t m_peak = 0;  // the most messages waiting since the queue was last empty
    std::uint64_t m_superseded = 0;
    std::uint64_t m_dropped = 0;
};

}  // namespace zr715bridge
