// SPDX-License-Identifier: MIT
// zr715-bridge and zr715ctl count the lines a module sent unasked the same way: over the same
// conversation with plain simulated modules (login, polls, goodbye), both count none.
#include <signal.h>

#include <optional>
#include <regex>
#include <string>

#include "BridgeFixture.h"
#include "tests/support/BuiltPaths.h"

namespace {

using namespace std::chrono_literals;

constexpr int kModulesPolled = 2;
// Used on both sides: the least number of get_icnt8 questions awaited from the bridge at each
// module, and the output lines read from each watch.
constexpr int kPollsEach = 3;

std::optional<int> StrayLinesTold(const std::string& statistics) {
    std::smatch count;
    if (!std::regex_search(statistics, count, std::regex(R"(stray lines (\d+))"))) {
        return std::nullopt;
    }
    return std::stoi(count[1]);
}

// The search resumes one character past each match, so overlapping matches count too: "aa" is in
// "aaa" twice.
int TimesIn(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class BridgeStrayLinesTest : public BridgeFixture {};

TEST_F(BridgeStrayLinesTest, BridgeAndWatchCountNoStrayLinesFromAPlainModule) {
    StartBroker();
    for (int i = 0; i < kModulesPolled; ++i) {
        StartModule();
    }
    StartBridge(BrokerSection() + ModuleSections());
    // Waiting on every module before the stop keeps a count of zero from merely meaning that
    // nothing was polled.
    for (const testsupport::LoopbackModule& module : m_modules) {
        ASSERT_TRUE(module.Sim().WaitForTranscript(
            [](const std::string& text) { return TimesIn(text, "get_icnt8\n") >= kPollsEach; },
            kWait));
    }
    m_bridge->Signal(SIGTERM);
    // The bridge has ended before the first watch starts, so the two do not talk to a module at
    // once.
    const ProcessOutcome bridge = m_bridge->Finish();
    ASSERT_EQ(bridge.exitCode, 0) << bridge.err;
    const std::optional<int> bridgeStray = StrayLinesTold(bridge.err);
    ASSERT_TRUE(bridgeStray.has_value()) << bridge.err;

    // Each watch talks to one module, so their counts are added up to compare with the bridge's
    // one figure.
    int watchStray = 0;
    for (const testsupport::LoopbackModule& module : m_modules) {
        SpawnOptions options;
        options.arguments = {built::kZr715ctlPath,          "--address", "127.0.0.1",  "--port",
                             std::to_string(module.Port()), "watch",     "--interval", "0.2"};
        options.environment = {std::string("ZR715_PASSWORD=") + kModulePassword};
        SpawnedProcess watch(options);
        for (int poll = 0; poll < kPollsEach; ++poll) {
            ASSERT_TRUE(watch.ReadOutputLine(kWait).has_value());
        }
        watch.Signal(SIGTERM);
        const ProcessOutcome run = watch.Finish();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::optional<int> stray = StrayLinesTold(run.err);
        ASSERT_TRUE(stray.has_value()) << run.err;
        watchStray += *stray;
    }

    // Together the two checks also hold the watch sum to zero.
    EXPECT_EQ(*bridgeStray, watchStray) << bridge.err;
    EXPECT_EQ(*bridgeStray, 0) << bridge.err;
}

}  // namespace
