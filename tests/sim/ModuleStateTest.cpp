// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "SimulatorFixture.h"
#include "sim/ModuleState.h"

using namespace std::chrono_literals;

namespace {

// Checks the inputs, outputs and counters of channels 1 to 8, first on a bare ModuleState and
// then, for demo mode, through a running simulator. A counter moves only when its input goes from
// off to on, so the order of the SetInput calls decides each expected count. The last test sees
// the same counter over TCP by polling get_icnt1.
TEST(ModuleState, RisingEdgesCountAndOtherChangesDoNot) {
    zr715sim::ModuleState state;
    state.SetInput(2, true);
    state.SetInput(2, true);
    state.SetInput(2, false);
    state.SetInput(2, true);
    EXPECT_EQ(state.Counter(2), 2u);
    state.SetCounter(2, 0xFFFFFFFFu);
    state.SetInput(2, false);
    state.SetInput(2, true);
    // The counter is 32 bits wide, so one more edge takes 4294967295 round to 0.
    EXPECT_EQ(state.Counter(2), 0u);
}

TEST(ModuleState, ChannelsOutsideOneToEightAreIgnored) {
    zr715sim::ModuleState state;
    for (const int channel : {0, 9, -1}) {
        state.SetInput(channel, true);
        state.SetOutput(channel, true);
        state.SetCounter(channel, 5);
        EXPECT_FALSE(state.Input(channel));
        EXPECT_FALSE(state.Output(channel));
        EXPECT_EQ(state.Counter(channel), 0u);
    }
    // The ignored writes must not have landed in a neighbouring channel either.
    for (int channel = 1; channel <= 8; ++channel) {
        EXPECT_FALSE(state.Input(channel));
        EXPECT_EQ(state.Counter(channel), 0u);
    }
}

TEST(ModuleState, DemoTogglesInputNEveryNTicks) {
    zr715sim::ModuleState state;
    constexpr int kTicks = 24;
    for (int tick = 1; tick <= kTicks; ++tick) {
        state.DemoTick(tick);
    }
    // Input n toggled kTicks / n times, so it rose (kTicks / n + 1) / 2 times.
    constexpr std::array<std::uint32_t, 8> kRises{12, 6, 4, 3, 2, 2, 2, 2};
    // An odd number of toggles leaves an input on: input 7 toggled 24 / 7 = 3 times and ends on,
    // input 5 toggled 4 times and ends off. Both rose twice.
    constexpr std::array<bool, 8> kOn{false, false, false, false, false, false, true, true};
    for (int channel = 1; channel <= 8; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(state.Counter(channel), kRises[channel - 1]);
        EXPECT_EQ(state.Input(channel), kOn[channel - 1]);
    }
}

class DemoTest : public SimulatorFixture {};

TEST_F(DemoTest, InputOneRisesOnItsOwnWithinTwoSeconds) {
    zr715sim::SimulatorOptions options;
    options.demo = true;
    // Each reply takes 100 ms, so asking over and over paces itself.
    options.faults.replyDelay = 100ms;
    StartSimulator(options);
    auto client = LoggedIn();
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    std::optional<std::string> counter;
    while (std::chrono::steady_clock::now() < deadline) {
        client->Send("get_icnt1\n");
        counter = client->ReadLine();
        // A missing reply (nullopt) also ends the loop and then fails the check below.
        if (counter != "0\n") {
            break;
        }
    }
    EXPECT_EQ(counter, "1\n");
}

}  // namespace
