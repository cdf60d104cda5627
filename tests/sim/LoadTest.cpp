#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "ClientSwarm.h"
#include "ProcessProbe.h"
#include "RawClient.h"
#include "SpawnedSimulator.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kGreeting = "ZR715 ready\n";

rlim_t HardDescriptorLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_max;
}

TEST(SimulatorLoad, GreetsAThousandClientsConnectingAtOnceAndServesThemAll) {
    constexpr int kClients = 1000;
    if (!EnsureDescriptors(kClients + 100)) {
        GTEST_SKIP() << "the hard descriptor limit is below " << kClients + 100;
    }
    SpawnedSimulator simulator;
    ASSERT_TRUE(simulator.Ready());
    const auto started = std::chrono::steady_clock::now();
    ClientSwarm swarm(simulator.Port(), kClients);
    // With a short listen queue most SYNs are dropped and retried after 1 s, 3 s, 7 s ...
    EXPECT_EQ(swarm.WaitForAll(kGreeting, 20s), kClients);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    swarm.SendToAll("pw\nget_input1\n");
    EXPECT_EQ(swarm.WaitForAll(std::string(kGreeting) + "OK\n0\n", 20s), kClients);
}

TEST(SimulatorLoad, RaisesItsDescriptorLimitToServeMoreThanTheSoftLimitAllows) {
    constexpr rlim_t kSoftLimit = 64;
    constexpr int kClients = 200;
    const rlim_t hard = HardDescriptorLimit();
    if (hard < kClients + 100 || !EnsureDescriptors(kClients + 100)) {
        GTEST_SKIP() << "the hard descriptor limit is below " << kClients + 100;
    }
    SpawnedSimulator simulator({}, DescriptorLimits{kSoftLimit, hard});
    ASSERT_TRUE(simulator.Ready());
    ClientSwarm swarm(simulator.Port(), kClients);
    EXPECT_EQ(swarm.WaitForAll(kGreeting, 10s), kClients);
}

TEST(SimulatorLoad, OutOfDescriptorsItRestsAndServesTheWaitingOnesWhenSomeAreFree) {
    constexpr rlim_t kLimit = 32;  // soft and hard: it cannot raise it
    constexpr int kFirst = 16;
    constexpr int kMore = 20;  // more than the descriptors the first ones leave
    SpawnedSimulator simulator({}, DescriptorLimits{kLimit, kLimit});
    ASSERT_TRUE(simulator.Ready());
    auto first = std::make_unique<ClientSwarm>(simulator.Port(), kFirst);
    ASSERT_EQ(first->WaitForAll(kGreeting, 5s), kFirst);

    const auto before = ProcessorTime(simulator.Pid());
    ClientSwarm more(simulator.Port(), kMore);
    EXPECT_LT(more.WaitForAll(kGreeting, 1s), kMore);
    const auto after = ProcessorTime(simulator.Pid());
    ASSERT_TRUE(before && after);
    // Retrying accept() at once on every wake-up took a whole processor.
    EXPECT_LT(*after - *before, 300ms);

    first.reset();
    EXPECT_EQ(more.WaitForAll(kGreeting, 5s), kMore);
}

// One login and quit, from greeting to the end of the stream.
void ShortSession(std::uint16_t port) {
    RawClient client(port);
    ASSERT_EQ(client.ReadLine(), kGreeting);
    client.Send("pw\nquit\n");
    ASSERT_EQ(client.ReadUntilEnd(), "OK\n");
    ASSERT_EQ(client.StreamEnd(), RawClient::End::Closed);
}

TEST(SimulatorLoad, ManyShortSessionsLeaveNoMemoryBehind) {
    if (!kMemoryFiguresHold) {
        GTEST_SKIP() << "memory figures mean nothing under AddressSanitizer";
    }
    constexpr int kWarmUp = 1000;
    constexpr int kSessions = 10'000;
    SpawnedSimulator simulator;
    ASSERT_TRUE(simulator.Ready());
    for (int i = 0; i < kWarmUp; ++i) {
        ASSERT_NO_FATAL_FAILURE(ShortSession(simulator.Port()));
    }
    const auto before = ResidentKiB(simulator.Pid());
    for (int i = 0; i < kSessions; ++i) {
        ASSERT_NO_FATAL_FAILURE(ShortSession(simulator.Port()));
    }
    const auto after = ResidentKiB(simulator.Pid());
    ASSERT_TRUE(before && after);
    // Keeping even 50 bytes per session would add about 500 KiB.
    EXPECT_LT(*after, *before + 256) << *before << " KiB before, " << *after << " KiB after";
}

}  // namespace
