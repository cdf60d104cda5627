// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>

#include "cli/RetrySchedule.h"

namespace {

using namespace std::chrono;

// The waits between connection attempts, on a clock and a random source the test owns.
TEST(RetryScheduleTest, WaitsDoubleFromOneSecondToAMinuteWithJitter) {
    double random = 0.0;
    zr715::RetrySchedule schedule([&random] { return random; });
    auto now = zr715::RetrySchedule::Clock::time_point{} + 1h;
    const auto waitAfterFailure = [&] {
        const auto next = schedule.Failed(now);
        const auto wait = duration_cast<milliseconds>(next - now);
        now = next;
        return wait;
    };
    for (const milliseconds expected :
         {1000ms, 2000ms, 4000ms, 8000ms, 16000ms, 32000ms, 60000ms, 60000ms, 60000ms}) {
        EXPECT_EQ(waitAfterFailure(), expected);
    }
    EXPECT_EQ(schedule.ConsecutiveFailures(), 9);

    schedule.Succeeded();
    EXPECT_EQ(schedule.ConsecutiveFailures(), 0);
    random = 0.5;  // a tenth off
    EXPECT_EQ(waitAfterFailure(), 900ms);
    EXPECT_EQ(waitAfterFailure(), 1800ms);
    random = 0.999999;  // at most a fifth off
    for (const milliseconds longest : {4000ms, 8000ms, 16000ms, 32000ms, 60000ms, 60000ms}) {
        const milliseconds wait = waitAfterFailure();
        EXPECT_GE(wait, longest * 4 / 5);
        EXPECT_LT(wait, longest * 4 / 5 + 1ms);
    }
}

}  // namespace
