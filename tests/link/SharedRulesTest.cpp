// SPDX-License-Identifier: MIT
// What every program of the module shares besides the protocol: the address rule and the waits
// between connection attempts.
#include <gtest/gtest.h>

#include <chrono>

#include "link/ModuleAddress.h"
#include "link/RetrySchedule.h"

namespace {

using namespace std::chrono;

TEST(ModuleAddressTest, AddressIsDottedDecimalOrAHostName) {
    for (const char* good : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "192.168.1.20", "localhost",
                             "zr715-3.plant.example", "m1", "a1.2b"}) {
        EXPECT_EQ(zr715::AddressProblem(good), std::nullopt) << good;
    }
    for (const char* bad :
         {"127.0.0.010", "0177.0.0.1", "127.0.0.01", "0x7f.0.0.1",   "0X7F000001",
          "0x7f",        "127.1",      "2130706433", "127.0.0.256",  "1.2.3.4.5",
          "1..2.3",      "",           "127.0.0.1 ", " 127.0.0.1",   "host_name",
          "-host",       "host-",      "a..b",       "example.com.", "1.2.3.999"}) {
        EXPECT_NE(zr715::AddressProblem(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(zr715::ResolveAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(zr715::ResolveAddress("localhost"), "127.0.0.1");
}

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
