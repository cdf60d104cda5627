// SPDX-License-Identifier: MIT
// What a hostile or broken peer sends costs the bridge little: oversized commands get a short
// refusal, and a module that keeps failing fills no log.
#include <signal.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "BridgeFixture.h"
#include "tests/sim/ProcessProbe.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using Json = nlohmann::json;

constexpr std::size_t kHugePayload = 1024 * 1024;
constexpr int kHugeCommands = 100;
// Far below the hundreds of megabytes that a hundred echoed payloads took.
constexpr std::size_t kPeakLimitKiB = 48 * 1024;

class BridgeInputBoundsTest : public BridgeFixture {};

TEST_F(BridgeInputBoundsTest, OversizedCommandsGetShortRefusalsAndCostNoMemory) {
    StartBroker();
    StartModule();
    StartBridge(BrokerSection() + ModuleSections());
    // Not the command topics: the test keeps no copy of what it sent.
    const std::unique_ptr<TopicWatcher> watcher = Watch(ModuleTopic(1, "+"));
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));

    const std::size_t before = watcher->Count();
    const std::string huge(kHugePayload, 'x');
    for (int i = 0; i < kHugeCommands; ++i) {
        watcher->Publish(ModuleTopic(1, "output/2/set"), huge);
    }
    watcher->Publish(ModuleTopic(1, "output/" + std::string(40, '7') + "/set"), "ON");
    watcher->Publish(ModuleTopic(1, "counter/3/reset"), std::string(33, 'r'));

    std::size_t position = before;
    std::map<std::string, int> errors;
    for (int i = 0; i < kHugeCommands + 2; ++i) {
        const auto result =
            watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, position);
        ASSERT_TRUE(result) << "result " << i;
        const std::string payload = watcher->Messages()[*result].payload;
        EXPECT_LT(payload.size(), 300u);
        EXPECT_EQ(payload.find("xxxx"), std::string::npos);
        EXPECT_EQ(payload.find("7777"), std::string::npos);
        const Json json = Json::parse(payload);
        EXPECT_EQ(json["ok"], false);
        ++errors[json["error"].get<std::string>()];
        position = *result + 1;
    }
    EXPECT_EQ(errors["the payload is over 32 bytes"], kHugeCommands + 1);
    EXPECT_EQ(errors["the channel level is over 8 bytes"], 1);
    // Nothing reached the module's wire, and polling went on.
    EXPECT_EQ(m_modules.front().Sim().Transcript().find("set_"), std::string::npos);
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, position));
    if (kMemoryFiguresHold) {
        const std::optional<std::size_t> peak = PeakResidentKiB(m_bridge->Pid());
        ASSERT_TRUE(peak);
        EXPECT_LT(*peak, kPeakLimitKiB);
    }
}

// "module <name>: <cause>" from each line of the bridge's log about a module.
std::map<std::string, int> ModuleLines(const std::string& log) {
    std::map<std::string, int> lines;
    std::istringstream stream(log);
    const std::string mark = "zr715-bridge: module ";
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with(mark)) {
            ++lines[line.substr(0, line.find(';'))];
        }
    }
    return lines;
}

// A module that takes the connection and drops it again, over and over, is told about once per
// cause until the repeat period has passed.
TEST_F(BridgeInputBoundsTest, ModuleFailingAgainAndAgainIsLoggedOncePerCause) {
    constexpr int kFailures = 3;
    StartBroker();
    testsupport::LoopbackPeer first;
    testsupport::LoopbackPeer second;
    const std::string password = m_directory.Write("password", "p\n").string();
    std::string modules;
    int number = 0;
    for (const testsupport::LoopbackPeer* peer : {&first, &second}) {
        modules += "[[module]]\nname = \"flaky-" + std::to_string(++number) +
                   "\"\naddress = \"127.0.0.1\"\nport = " + std::to_string(peer->Port()) +
                   "\npassword_file = \"" + password + "\"\n\n";
    }
    StartBridge(BrokerSection() + modules);
    for (int failure = 0; failure < kFailures; ++failure) {
        for (testsupport::LoopbackPeer* peer : {&first, &second}) {
            ASSERT_TRUE(peer->Accept(kWait)) << "failure " << failure;
            peer->Reset();
        }
    }
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    const std::map<std::string, int> lines = ModuleLines(outcome.err);
    EXPECT_FALSE(lines.empty()) << outcome.err;
    for (const auto& [cause, count] : lines) {
        EXPECT_EQ(count, 1) << cause << "\n" << outcome.err;
    }
}

}  // namespace
