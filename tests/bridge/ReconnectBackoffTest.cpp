// SPDX-License-Identifier: MIT
#include "bridge/ReconnectBackoff.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ReconnectBackoffTest, WaitsDoubleFromOneSecondToSixtyWithJitterBelowEachStep) {
    // Doubling 32 s would give 64 s, so the step stops at 60 s and stays there.
    const std::chrono::milliseconds kSteps[] = {1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s};
    std::mt19937 random(7);
    zr715bridge::ReconnectBackoff backoff;
    bool spread = false;
    for (int round = 0; round < 50; ++round) {
        for (const std::chrono::milliseconds step : kSteps) {
            const std::chrono::milliseconds wait = backoff.Next(random);
            EXPECT_LE(wait, step);
            // Jitter takes off at most a fifth: the 1 s step allows 800 to 1000 ms, the 60 s step
            // 48 to 60 s.
            EXPECT_GE(wait, step * 4 / 5);
            spread = spread || wait != step;
        }
        backoff.Reset();
    }
    EXPECT_TRUE(spread);
}

}  // namespace
