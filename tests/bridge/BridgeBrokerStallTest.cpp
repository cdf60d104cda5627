// SPDX-License-Identifier: MIT
// A thousand modules and a broker that stops dead for 30 s: the modules never notice.
#include <signal.h>

#include <regex>
#include <thread>

#include "BridgeFixture.h"
#include "tests/sim/ProcessProbe.h"
#include "tests/support/BuiltPaths.h"

namespace {

using namespace std::chrono_literals;

constexpr int kModules = 1000;
constexpr auto kStall = 30s;
// Connecting and logging in a thousand modules, or catching up after the stall, on a shared
// machine: sanitized, with another test run beside it, that took longer than 90 s.
constexpr auto kAllModulesLimit = 240s;
// A poll that waited for the broker would start 30 s late. Polls of a thousand modules share
// two cores with the simulator, the broker and other work (a sanitized build, Wine suites), which
// has held single polls up by several seconds (once 10 s, sanitized, at a load of 3 on two
// cores), never by anything near the stall.
constexpr std::chrono::milliseconds kLoosestStartDelay{20000};
// What the backlog of a stall may leave behind once the broker has caught up.
constexpr std::size_t kMemoryLeftKiB = 4 * 1024;
constexpr std::chrono::milliseconds kStallLookAgain{200};

class BridgeBrokerStallTest : public BridgeFixture {
  protected:
    // One simulator process serves every module on one port, its inputs changing on their own;
    // returns that port.
    std::uint16_t StartSimulatorProcess() {
        m_simulator = std::make_unique<SpawnedProcess>(std::vector<std::string>{
            built::kZr715SimPath, "--port", "0", "--password", kModulePassword});
        const std::optional<std::string> line = m_simulator->ReadOutputLine(kWait);
        std::smatch port;
        if (!line || !std::regex_search(*line, port, std::regex("127\\.0\\.0\\.1:([0-9]+)"))) {
            ADD_FAILURE() << "the simulator did not say where it listens";
            return 0;
        }
        return static_cast<std::uint16_t>(std::stoi(port[1]));
    }

    std::string Modules(std::uint16_t port) const {
        const std::string password =
            m_directory.Write("module-password", std::string(kModulePassword) + "\n").string();
        std::string sections;
        for (int i = 1; i <= kModules; ++i) {
            sections += "[[module]]\nname = \"m" + std::to_string(i) +
                        "\"\naddress = \"127.0.0.1\"\nport = " + std::to_string(port) +
                        "\npassword_file = \"" + password + "\"\n";
        }
        return sections;
    }

    std::unique_ptr<SpawnedProcess> m_simulator;
};

// Whether the resident memory of `pid` is at most `limit` KiB within `timeout`; /proc tells no
// one when it changes, so it is looked at every so often.
bool ResidentFallsTo(pid_t pid, std::size_t limit, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::optional<std::size_t> resident = ResidentKiB(pid);
        if (resident && *resident <= limit) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kStallLookAgain);
    }
}

// The worst start delay in the bridge's closing line, in ms.
std::optional<long> WorstStartDelay(const std::string& log) {
    std::smatch delay;
    if (!std::regex_search(log, delay, std::regex("worst start delay ([0-9]+) ms"))) {
        return std::nullopt;
    }
    return std::stol(delay[1]);
}

TEST_F(BridgeBrokerStallTest, StoppedBrokerNeitherDelaysPollsNorTakesModulesOfflineNorKeepsMemory) {
    StartBroker();
    const std::uint16_t port = StartSimulatorProcess();
    ASSERT_NE(port, 0);
    StartBridge(BrokerSection() + Modules(port));
    const std::unique_ptr<TopicWatcher> states = Watch("zr715/+/state");
    ASSERT_TRUE(states->WaitForTopics(kModules, 0, kAllModulesLimit, true));
    const std::optional<std::size_t> before = ResidentKiB(m_bridge->Pid());

    m_broker->Pause();
    std::this_thread::sleep_for(kStall);
    m_broker->Resume();
    const std::size_t resumed = states->Count();
    // Every module's state comes again, fresh from the bridge, not replayed.
    EXPECT_TRUE(states->WaitForTopics(kModules, resumed, kAllModulesLimit, true));
    // And the backlog's memory goes back once the broker has taken it.
    if (kMemoryFiguresHold) {
        ASSERT_TRUE(before);
        EXPECT_TRUE(ResidentFallsTo(m_bridge->Pid(), *before + kMemoryLeftKiB, kAllModulesLimit))
            << "before the stall " << *before << " KiB, now "
            << ResidentKiB(m_bridge->Pid()).value_or(0) << " KiB";
    }

    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    EXPECT_EQ(outcome.exitCode, 0);
    // No poll waited for the broker. A shared machine can still hold the bridge up a little.
    const std::optional<long> worstDelay = WorstStartDelay(outcome.err);
    ASSERT_TRUE(worstDelay) << outcome.err;
    EXPECT_LT(*worstDelay, kLoosestStartDelay.count());
    // No module went offline: the only module lines say that they came online.
    const std::regex other("zr715-bridge: module m[0-9]+: (?!online)");
    EXPECT_FALSE(std::regex_search(outcome.err, other)) << outcome.err;
}

}  // namespace
