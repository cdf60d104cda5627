// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClientSwarm.h"
#include "ProcessProbe.h"
#include "RawClient.h"
#include "SpawnedSimulator.h"

using namespace std::chrono_literals;

namespace {

// Loads the simulator, run as a process of its own, with many clients at once or one after
// another. A test spawns it, requires Ready(), and then drives its port with a ClientSwarm or with
// single RawClients. Some tests also read the simulator's processor time or memory by its pid.
// Those baselines must be taken after the setup and before the load, because only the difference
// between two readings is judged.
constexpr const char* kGreeting = "ZR715 ready\n";

rlim_t HardDescriptorLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_max;
}

TEST(SimulatorLoad, GreetsAThousandClientsConnectingAtOnceAndServesThemAll) {
    constexpr int kClients = 1000;
    // This process holds the client end of every connection, so it needs 1000 descriptors of its
    // own; 100 more cover everything else it has open.
    if (!EnsureDescriptors(kClients + 100)) {
        GTEST_SKIP() << "the hard descriptor limit is below " << kClients + 100;
    }
    SpawnedSimulator simulator;
    ASSERT_TRUE(simulator.Ready());
    // Taken before the swarm exists, so that connecting counts towards the 5 s.
    const auto started = std::chrono::steady_clock::now();
    ClientSwarm swarm(simulator.Port(), kClients);
    // With a short listen queue most SYNs are dropped and retried after 1 s, 3 s, 7 s ...
    EXPECT_EQ(swarm.WaitForAll(kGreeting, 20s), kClients);
    // The bound lies between the retries at 3 s and 7 s: a client whose first three SYNs were
    // dropped fails here, though it would still meet the 20 s wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    swarm.SendToAll("pw\nget_input1\n");
    // The expected text covers the whole stream from the greeting on: OK answers the password, 0
    // answers get_input1.
    EXPECT_EQ(swarm.WaitForAll(std::string(kGreeting) + "OK\n0\n", 20s), kClients);
}

TEST(SimulatorLoad, RaisesItsDescriptorLimitToServeMoreThanTheSoftLimitAllows) {
    constexpr rlim_t kSoftLimit = 64;
    constexpr int kClients = 200;
    const rlim_t hard = HardDescriptorLimit();
    if (!EnsureDescriptors(kClients + 100)) {
        GTEST_SKIP() << "the hard descriptor limit is below " << kClients + 100;
    }
    // The hard limit is passed on unchanged, which leaves the simulator room to raise the soft
    // one. With 64 descriptors it could not hold 200 connections, so greeting them all proves that
    // it did.
    SpawnedSimulator simulator({}, DescriptorLimits{kSoftLimit, hard});
    ASSERT_TRUE(simulator.Ready());
    ClientSwarm swarm(simulator.Port(), kClients);
    EXPECT_EQ(swarm.WaitForAll(kGreeting, 10s), kClients);
}

TEST(SimulatorLoad, OutOfDescriptorsItRestsAndServesTheWaitingOnesWhenSomeAreFree) {
    constexpr rlim_t kLimit = 32;  // soft and hard: it cannot raise it
    constexpr int kFirst = 16;
    // At most 32 - 16 = 16 descriptors are left, so at least 4 of these 20 have to wait.
    constexpr int kMore = 20;  // more than the descriptors the first ones leave
    SpawnedSimulator simulator({}, DescriptorLimits{kLimit, kLimit});
    ASSERT_TRUE(simulator.Ready());
    auto first = std::make_unique<ClientSwarm>(simulator.Port(), kFirst);
    ASSERT_EQ(first->WaitForAll(kGreeting, 5s), kFirst);

    const auto before = ProcessorTime(simulator.Pid());
    ClientSwarm more(simulator.Port(), kMore);
    // This wait is also the window for the processor time: clients are queued and cannot be
    // accepted while it runs.
    EXPECT_LT(more.WaitForAll(kGreeting, 1s), kMore);
    const auto after = ProcessorTime(simulator.Pid());
    ASSERT_TRUE(before && after);
    // Retrying accept() at once on every wake-up took a whole processor.
    EXPECT_LT(*after - *before, 300ms);

    // Ending the first swarm gives back 16 descriptors. All 20 waiting clients then fit under 32
    // if the simulator needs no more than 12 for itself.
    first.reset();
    EXPECT_EQ(more.WaitForAll(kGreeting, 5s), kMore);
}

// One login and quit, from greeting to the end of the stream.
void ShortSession(std::uint16_t port) {
    RawClient client(port);
    ASSERT_EQ(client.ReadLine(), kGreeting);
    client.Send("pw\nquit\n");
    // The one OK belongs to the password; quit adds nothing before the stream ends.
    ASSERT_EQ(client.ReadUntilEnd(), "OK\n");
    ASSERT_EQ(client.StreamEnd(), RawClient::End::Closed);
}

TEST(SimulatorLoad, ManyShortSessionsLeaveNoMemoryBehind) {
    if (!kMemoryFiguresHold) {
        GTEST_SKIP() << "memory figures mean nothing under AddressSanitizer";
    }
    constexpr int kWarmUp = 1000;
    // The 256 KiB allowed below come to about 26 bytes for each of these sessions.
    constexpr int kSessions = 10'000;
    SpawnedSimulator simulator;
    ASSERT_TRUE(simulator.Ready());
    // Buffers and heap grow to their working size here, so that the baseline does not count this
    // growth as a leak.
    for (int i = 0; i < kWarmUp; ++i) {
        // An ASSERT inside ShortSession returns from that function only; this wrapper makes its
        // failure end the test as well.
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

struct NonReadingCase {
    const char* name;
    std::vector<std::string> arguments;
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const NonReadingCase& c, std::ostream* out) {
    *out << c.name;
}

class NonReadingClients : public ::testing::TestWithParam<NonReadingCase> {};

// A logged-in client that, on a thread of its own, asks again and again until stopped (at least
// once) and counts the answers that did not come within 3 s.
class Bystander {
  public:
    explicit Bystander(std::uint16_t port) : m_client(port) {
        m_client.Send("pw\n");
        EXPECT_EQ(m_client.ReadLine(), kGreeting);
        EXPECT_EQ(m_client.ReadLine(), "OK\n");
        // Started last, when the login is done: from here on only the new thread uses m_client,
        // which has no lock.
        m_thread = std::thread([this] { Run(); });
    }
    ~Bystander() { Stop(); }
    // May be called twice, as the destructor calls it again: a joined thread is no longer
    // joinable. It waits for the question under way, so it can take about 3 s when the answer is
    // missing.
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    int Answered() const { return m_answered; }
    int Missed() const { return m_missed; }

  private:
    void Run() {
        do {
            m_client.Send("get_input1\n");
            // A timeout gives nullopt, which differs from "0\n", so late and wrong answers both
            // count as missed.
            ++(m_client.ReadLine(3s) == "0\n" ? m_answered : m_missed);
        } while (!m_stop);
    }

    RawClient m_client;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_missed{0};
    std::thread m_thread;
};

TEST_P(NonReadingClients, AreDroppedWithoutSwellingTheSimulatorWhileOthersAreServed) {
    constexpr int kClients = 20;
    SpawnedSimulator simulator(GetParam().arguments);
    ASSERT_TRUE(simulator.Ready());
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(simulator.Port()));
        clients.back()->Send("pw\n");
    }
    for (const auto& client : clients) {
        ASSERT_EQ(client->ReadLine(), kGreeting);
        ASSERT_EQ(client->ReadLine(), "OK\n");
    }
    // Read after all the logins, so the cost of 20 idle connections is already in the baseline.
    const auto before = ResidentKiB(simulator.Pid());
    Bystander bystander(simulator.Port());

    std::string commands;
    // 10,000 lines of 10 bytes make 100,000 bytes for each client and round.
    for (int i = 0; i < 10'000; ++i) {
        commands += "get_icnt1\n";
    }
    // They ask and ask and never read a reply, until the simulator drops them.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int dropped = 0;
    while (dropped < kClients && std::chrono::steady_clock::now() < deadline) {
        // Counted afresh in each round: SendFailed() stays true once set, so adding to the old
        // count would count a client twice.
        dropped = 0;
        for (const auto& client : clients) {
            if (!client->SendFailed()) {
                // The socket may take only part of this, and the next round starts again at the
                // first command. A line cut in two does no harm, as no reply is checked.
                client->SendWithoutBlocking(commands);
            }
            dropped += client->SendFailed() ? 1 : 0;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(dropped, kClients);
    // Joins the thread first, so the two counts below are final.
    bystander.Stop();
    EXPECT_GT(bystander.Answered(), 0);
    EXPECT_EQ(bystander.Missed(), 0);
    const auto peak = PeakResidentKiB(simulator.Pid());
    ASSERT_TRUE(before && peak);
    if (kMemoryFiguresHold) {
        // 16 MiB over 20 clients is about 819 KiB for each. The peak is compared because memory
        // freed after the drop would not show in a current figure.
        EXPECT_LT(*peak, *before + 16 * 1024) << *before << " KiB before, peak " << *peak;
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, NonReadingClients,
                         ::testing::Values(NonReadingCase{"Whole", {}},
                                           NonReadingCase{"Dribbled", {"--dribble"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
