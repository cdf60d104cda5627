// SPDX-License-Identifier: MIT
#include "bridge/mqtt/OutboundQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zr715bridge::OutboundMessage;
using zr715bridge::OutboundQueue;

// "topic=payload" for a retained message, "topic!payload" for an event, in the order they leave.
std::vector<std::string> Leaving(OutboundQueue& queue) {
    std::vector<std::string> left;
    while (const std::optional<OutboundMessage> message = queue.Front()) {
        left.push_back(std::string(message->topic) + (message->retain ? "=" : "!") +
                       std::string(message->payload));
        queue.Pop();
    }
    return left;
}

struct QueueCase {
    const char* name;
    std::vector<OutboundMessage> pushed;
    std::vector<std::string> leaving;
    std::uint64_t superseded;
    std::uint64_t dropped;
};

// Events may wait two at a time.
const QueueCase kQueueCases[] = {
    {"EachTopicOnceInOrder", {{"a", "1", true}, {"b", "1", true}}, {"a=1", "b=1"}, 0, 0},
    // The latest value goes, at the place of its own time: "online" before the state it came
    // with, never after it.
    {"LatestValueWinsAndMovesBack",
     {{"status", "offline", true},
      {"state", "s1", true},
      {"status", "online", true},
      {"state", "s2", true}},
     {"status=online", "state=s2"},
     2,
     0},
    {"EventsAreNeverMerged",
     {{"result", "r1", false}, {"result", "r2", false}, {"state", "s1", true}},
     {"result!r1", "result!r2", "state=s1"},
     0,
     0},
    {"OldestEventGoesBeyondTheLimit",
     {{"result", "r1", false},
      {"state", "s1", true},
      {"result", "r2", false},
      {"result", "r3", false}},
     {"state=s1", "result!r2", "result!r3"},
     0,
     1},
    {"RetainedAndEventOnOneTopicStayApart",
     {{"t", "event", false}, {"t", "kept", true}, {"t", "newer", true}},
     {"t!event", "t=newer"},
     1,
     0},
};

TEST(OutboundQueueTest, KeepsEachTopicsLatestValueInOrderAndBoundsEvents) {
    for (const QueueCase& c : kQueueCases) {
        SCOPED_TRACE(c.name);
        OutboundQueue queue(2);
        for (const OutboundMessage& message : c.pushed) {
            queue.Push(message);
        }
        EXPECT_EQ(queue.Size(), c.leaving.size());
        EXPECT_EQ(Leaving(queue), c.leaving);
        EXPECT_EQ(queue.Size(), 0u);
        EXPECT_EQ(queue.Superseded(), c.superseded);
        EXPECT_EQ(queue.Dropped(), c.dropped);
    }
}

TEST(OutboundQueueTest, ManyUpdatesOfFewTopicsHoldOneMessageEachAndClearDropsTheRest) {
    OutboundQueue queue(2);
    for (int round = 0; round < 10000; ++round) {
        for (const char* topic : {"m1/state", "m2/state", "m3/state"}) {
            queue.Push({topic, std::to_string(round), true});
        }
    }
    EXPECT_EQ(queue.Size(), 3u);
    queue.Push({"m1/result", "r", false});
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0u);
    // The result never went: it counts as dropped, the values do not.
    EXPECT_EQ(queue.Dropped(), 1u);
    EXPECT_FALSE(queue.Front());
    // After Clear, a topic seen before is a new entry again.
    queue.Push({"m1/state", "again", true});
    EXPECT_EQ(Leaving(queue), std::vector<std::string>{"m1/state=again"});
}

}  // namespace
