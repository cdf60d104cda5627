// SPDX-License-Identifier: MIT
#include "bridge/RepeatLimiter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using zr715bridge::RepeatLimiter;

struct Event {
    // Offset from the start of the test, not from the event before.
    std::chrono::seconds at;
    const char* key;
    const char* logged;  // nullptr: held back
};

// A period of 60 s; "a" keeps failing, "b" fails twice far apart.
const Event kEvents[] = {
    {0s, "a", "a"},      {1s, "a", nullptr},
    {2s, "b", "b"},      {3s, "a", nullptr},
    {59s, "a", nullptr}, {60s, "a", "a (3 more like it in the last 60 s)"},
    {61s, "a", nullptr}, {125s, "a", "a (1 more like it in the last 65 s)"},
    {300s, "a", "a"},    {300s, "b", "b"},
};

TEST(RepeatLimiterTest, FirstLineOfAKeyGoesThenOnePerPeriodWithTheCountHeldBack) {
    // One limiter sees all events in turn, because the counts build up: "a" is held back at 1, 3
    // and 59 s, so the line at 60 s reports 3. By 300 s nothing was held back since 125 s, so the
    // line goes out bare.
    RepeatLimiter limiter(60s);
    const RepeatLimiter::Clock::time_point start{};
    for (const Event& event : kEvents) {
        SCOPED_TRACE(std::string(event.key) + " at " + std::to_string(event.at.count()) + " s");
        const std::optional<std::string> logged =
            limiter.Admit(event.key, event.key, start + event.at);
        if (event.logged == nullptr) {
            // The message is evaluated only when the expectation fails, and then logged holds a
            // value.
            EXPECT_FALSE(logged) << *logged;
        } else {
            EXPECT_EQ(logged, std::string(event.logged));
        }
    }
}

}  // namespace
