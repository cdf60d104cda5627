// SPDX-License-Identifier: MIT
// The real bridge between a real mosquitto broker and simulated modules: what reaches the
// broker, what the broker's commands do on the module's wire.
#include <signal.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "BridgeFixture.h"
#include "tests/support/TricklingModule.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

class BridgeBrokerTest : public BridgeFixture {
  protected:
    // A broker, one module and the bridge, its first poll on the broker.
    void StartOneModule(const std::string& extraBrokerLines = "") {
        StartBroker();
        StartModule();
        StartBridge(BrokerSection(extraBrokerLines) + ModuleSections());
        m_watcher = Watch();
        ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));
    }

    // Publishes a command and returns the result it brought.
    Json RunCommand(const std::string& topic, const std::string& payload) {
        const std::size_t before = m_watcher->Count();
        m_watcher->Publish(topic, payload);
        const auto result =
            m_watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, before);
        if (!result) {
            ADD_FAILURE() << "no result for " << topic;
            return {};
        }
        return Json::parse(m_watcher->Messages()[*result].payload);
    }

    zr715sim::Simulator& Module() { return m_modules.front().Sim(); }

    std::unique_ptr<TopicWatcher> m_watcher;
};

TEST_F(BridgeBrokerTest, LateSubscriberFindsRetainedStatusValuesAndState) {
    StartBroker();
    zr715sim::Simulator& module = StartModule();
    module.SetInput(2, true);
    module.SetCounter(5, 42);
    StartBridge(BrokerSection() + ModuleSections());
    ASSERT_TRUE(Watch()->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));

    const std::unique_ptr<TopicWatcher> late = Watch();
    const struct {
        std::string topic;
        std::string payload;
    } kExpected[] = {
        {ModuleTopic(1, "status"), "online"}, {ModuleTopic(1, "input/2"), "ON"},
        {ModuleTopic(1, "input/1"), "OFF"},   {ModuleTopic(1, "counter/5"), "42"},
        {ModuleTopic(1, "counter/2"), "1"},   {BridgeStatusTopic(), "online"},
    };
    for (const auto& expected : kExpected) {
        const auto found = late->WaitFor(expected.topic, expected.payload, kWait);
        ASSERT_TRUE(found) << expected.topic;
        EXPECT_TRUE(late->Messages()[*found].retained) << expected.topic;
    }
    const auto state = late->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait);
    ASSERT_TRUE(state);
    EXPECT_TRUE(late->Messages()[*state].retained);
    const Json json = Json::parse(late->Messages()[*state].payload);
    ASSERT_EQ(json["channels"].size(), 8u);
    EXPECT_EQ(json["channels"][1]["input"], true);
    EXPECT_EQ(json["channels"][4]["counter"], 42);
    EXPECT_EQ(json["channels"][0]["input"], false);
    EXPECT_TRUE(json["time"].get<std::string>().ends_with("Z"));
}

TEST_F(BridgeBrokerTest, ChangedInputAndCounterReachTheirTopics) {
    StartOneModule();
    const std::size_t before = m_watcher->Count();
    Module().SetInput(3, true);
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "input/3"), "ON", kWait, before));
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "counter/3"), "1", kWait, before));
    // Unchanged values are not sent again: only the state repeats every poll.
    const std::size_t after = m_watcher->Count();
    const auto next = m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, after);
    ASSERT_TRUE(next);
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, *next + 1));
    const std::vector<ReceivedMessage> messages = m_watcher->Messages();
    for (std::size_t i = after; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].topic.find("/input/"), std::string::npos) << messages[i].topic;
    }
}

TEST_F(BridgeBrokerTest, SetAndResetCommandsReachTheModuleAndReportTheirOutcome) {
    StartOneModule();

    Json result = RunCommand(ModuleTopic(1, "output/4/set"), "ON");
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["reply"], "OK");
    EXPECT_EQ(result["command"], "set");
    EXPECT_EQ(result["channel"], 4);
    EXPECT_TRUE(Module().Output(4));
    EXPECT_EQ(RunCommand(ModuleTopic(1, "output/4/set"), "off")["ok"], true);
    EXPECT_FALSE(Module().Output(4));

    Module().SetCounter(6, 9);
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "counter/6"), "9", kWait));
    const std::size_t before = m_watcher->Count();
    result = RunCommand(ModuleTopic(1, "counter/6/reset"), "");
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["command"], "reset");
    EXPECT_EQ(Module().Counter(6), 0u);
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "counter/6"), "0", kWait, before));

    // A refusal is the error.
    Module().SetReply("set_output7=1", "ERROR busy");
    result = RunCommand(ModuleTopic(1, "output/7/set"), "ON");
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["error"], "ERROR busy");

    // Commands the bridge refuses never reach the wire.
    const struct {
        const char* topic;
        const char* payload;
        const char* error;
    } kRefused[] = {
        {"output/9/set", "ON", "no channel 9"},
        {"output/1/set", "MAYBE", "the payload must be ON or OFF"},
        {"counter/0/reset", "", "no channel 0"},
    };
    for (const auto& refused : kRefused) {
        SCOPED_TRACE(refused.topic);
        result = RunCommand(ModuleTopic(1, refused.topic), refused.payload);
        EXPECT_EQ(result["ok"], false);
        EXPECT_EQ(result["error"], refused.error);
    }
    const std::string transcript = Module().Transcript();
    EXPECT_EQ(transcript.find("set_output9"), std::string::npos);
    EXPECT_EQ(transcript.find("set_output1"), std::string::npos);
}

// A burst of commands, faster than the module runs them and sent without the broker's flow
// control, as a flood comes: each gets exactly one result, whether it ran or was refused.
TEST_F(BridgeBrokerTest, EveryCommandOfABurstGetsExactlyOneResult) {
    StartOneModule();
    const std::unique_ptr<TopicWatcher> results = Watch(ModuleTopic(1, "result"));
    ASSERT_TRUE(results->WaitReady(kWait));
    constexpr std::size_t kBurst = 1000;
    // All of them wait in the bridge's socket when it goes on.
    m_bridge->Signal(SIGSTOP);
    for (std::size_t i = 0; i < kBurst; ++i) {
        m_watcher->Publish(ModuleTopic(1, "output/" + std::to_string(i % 8 + 1) + "/set"),
                           i % 2 == 0 ? "ON" : "OFF", false, 0);
    }
    std::this_thread::sleep_for(1s);
    m_bridge->Signal(SIGCONT);
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (results->Count() < kBurst && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(100ms);
    }
    // None comes twice.
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(results->Count(), kBurst);
    std::size_t ran = 0;
    for (const ReceivedMessage& message : results->Messages()) {
        const Json result = Json::parse(message.payload);
        if (result["ok"] == true) {
            ++ran;
        } else {
            EXPECT_EQ(result["error"], "too many commands waiting") << message.payload;
        }
    }
    EXPECT_GT(ran, 0u);
}

TEST_F(BridgeBrokerTest, CommandWithoutReplyReportsTheMissingReply) {
    StartOneModule();
    zr715sim::Faults late;
    late.replyDelay = 600ms;  // twice the bridge's reply limit
    Module().SetFaults(late);
    const Json result = RunCommand(ModuleTopic(1, "output/2/set"), "ON");
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["error"], "missing reply");
}

// A slow module whose poll takes longer than the interval always has a poll due; a command still
// runs at once, between two of the poll's exchanges, instead of waiting for a gap that never
// comes.
TEST_F(BridgeBrokerTest, CommandsNeverStarveBehindPollsOfASlowModule) {
    StartOneModule();
    zr715sim::Faults slow;
    slow.replyDelay = 70ms;  // sixteen replies: over a second a poll, against 200 ms between polls
    Module().SetFaults(slow);
    ASSERT_TRUE(
        m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, m_watcher->Count()));
    for (const auto& [topic, payload] : std::vector<std::pair<std::string, std::string>>{
             {"output/3/set", "ON"}, {"counter/5/reset", ""}, {"output/3/set", "OFF"}}) {
        SCOPED_TRACE(topic);
        const auto start = std::chrono::steady_clock::now();
        const Json result = RunCommand(ModuleTopic(1, topic), payload);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_EQ(result["ok"], true);
    }
    EXPECT_FALSE(Module().Output(3));
    // The poll goes on after the commands.
    EXPECT_TRUE(
        m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, m_watcher->Count()));
}

// Splits the module's transcript into lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Commands go first: each runs as soon as the exchange in flight has ended, before the rest of a
// poll, in the order they came; no command's lines are split, and every poll's own lines follow
// in their order around them.
TEST_F(BridgeBrokerTest, CommandsRunInArrivalOrderBetweenExchangesEachInOnePiece) {
    StartOneModule();
    const struct {
        const char* topic;
        const char* payload;
        int channel;
        const char* line;
    } kCommands[] = {
        {"output/1/set", "ON", 1, "set_output1=1"},  {"counter/2/reset", "", 2, "set_icnt2=0"},
        {"output/1/set", "OFF", 1, "set_output1=0"}, {"output/3/set", "ON", 3, "set_output3=1"},
        {"counter/4/reset", "", 4, "set_icnt4=0"},   {"output/3/set", "OFF", 3, "set_output3=0"},
    };
    const std::size_t before = m_watcher->Count();
    for (const auto& command : kCommands) {
        m_watcher->Publish(ModuleTopic(1, command.topic), command.payload);
    }
    std::size_t position = before;
    for (const auto& command : kCommands) {
        const auto result =
            m_watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, position);
        ASSERT_TRUE(result) << command.line;
        const Json json = Json::parse(m_watcher->Messages()[*result].payload);
        EXPECT_EQ(json["channel"], command.channel);
        EXPECT_EQ(json["ok"], true) << command.line;
        position = *result + 1;
    }
    // Let one more poll run after the commands.
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, position));

    // The wire: every command its own lines in a row, in the order published; taken out, what is
    // left is the polls' lines, each poll's sixteen in their order.
    std::vector<std::string> pollLines;
    for (int channel = 1; channel <= 8; ++channel) {
        pollLines.push_back("get_input" + std::to_string(channel));
        pollLines.push_back("get_icnt" + std::to_string(channel));
    }
    const std::vector<std::string> lines = Lines(Module().Transcript());
    std::vector<std::string> commandLines;
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < lines.size();) {  // the password first
        if (lines[i].starts_with("set_output")) {
            const std::string channel = lines[i].substr(10, 1);
            ASSERT_LT(i + 2, lines.size());
            EXPECT_EQ(lines[i + 1], "get_input" + channel);
            EXPECT_EQ(lines[i + 2], "get_icnt" + channel);
            commandLines.push_back(lines[i]);
            i += 3;
        } else if (lines[i].starts_with("set_icnt")) {
            commandLines.push_back(lines[i++]);
        } else {
            rest.push_back(lines[i++]);
        }
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(rest[i], pollLines[i % pollLines.size()]) << "poll line " << i;
    }
    std::vector<std::string> expected;
    for (const auto& command : kCommands) {
        expected.push_back(command.line);
    }
    EXPECT_EQ(commandLines, expected);
}

enum class ModuleFault { Closes, Resets, GoesSilent };

struct FaultCase {
    const char* name;
    ModuleFault fault;
};

class BridgeModuleFaultTest : public BridgeBrokerTest,
                              public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BridgeModuleFaultTest, ModuleGoesOfflineThenComesBackOnline) {
    StartOneModule();
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "online", kWait));
    const std::size_t before = m_watcher->Count();
    switch (GetParam().fault) {
        case ModuleFault::Closes:
            Module().CloseConnections();
            break;
        case ModuleFault::Resets:
            Module().ResetConnections();
            break;
        case ModuleFault::GoesSilent: {
            zr715sim::Faults silent;
            silent.silentAfterLogin = true;
            Module().SetFaults(silent);
            break;
        }
    }
    const auto offline = m_watcher->WaitFor(ModuleTopic(1, "status"), "offline", kWait, before);
    ASSERT_TRUE(offline);
    if (GetParam().fault == ModuleFault::GoesSilent) {
        // While the module says nothing, nothing is published as its value.
        std::this_thread::sleep_for(1500ms);
        const std::vector<ReceivedMessage> messages = m_watcher->Messages();
        for (std::size_t i = *offline; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].topic.find("/input/"), std::string::npos) << messages[i].topic;
            EXPECT_EQ(messages[i].topic.find("/counter/"), std::string::npos) << messages[i].topic;
            EXPECT_NE(messages[i].topic, ModuleTopic(1, "state"));
        }
        Module().SetFaults({});
    }
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "online", kWait, *offline));
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, *offline));
}

INSTANTIATE_TEST_SUITE_P(Faults, BridgeModuleFaultTest,
                         ::testing::Values(FaultCase{"Closes", ModuleFault::Closes},
                                           FaultCase{"Resets", ModuleFault::Resets},
                                           FaultCase{"GoesSilent", ModuleFault::GoesSilent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeBrokerTest, ModuleThatIsNotThereIsOfflineAndIsTriedAgain) {
    StartBroker();
    zr715sim::Simulator& module = StartModule();
    const std::string config = BrokerSection() + ModuleSections();
    module.Stop();
    StartBridge(config);
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "status"), "offline", kWait));
    EXPECT_TRUE(m_bridge->WaitForError("module module-1: cannot connect", kWait));
    EXPECT_TRUE(m_bridge->WaitForError("module module-1: cannot connect; next attempt in", kWait));
}

// A module that keeps sending after a reply went missing, never silent for a whole limit, cannot
// be read: once the quiet has lasted ten limits it is dropped as a lost connection, and the log
// says why.
TEST_F(BridgeBrokerTest, ModuleThatNeverFallsSilentIsDroppedAndTriedAgain) {
    StartBroker();
    TricklingModule module(kModulePassword, {{"get_input1\n", std::string(60, '1')}}, 300ms);
    const std::string passwordFile =
        m_directory.Write("trickler-password", std::string(kModulePassword) + "\n").string();
    StartBridge(BrokerSection() +
                "[[module]]\nname = \"trickler\"\naddress = \"127.0.0.1\"\nport = " +
                std::to_string(module.Port()) + "\npassword_file = \"" + passwordFile + "\"\n");
    EXPECT_TRUE(m_bridge->WaitForError(
        "module trickler: never fell silent after a missing reply; next attempt in", 30s));
    module.Join();
    EXPECT_EQ(module.Lines(), std::vector<std::string>{"get_input1\n"});
}

TEST_F(BridgeBrokerTest, BrokerRestartIsFollowedByReconnectAndRetainedStateAgain) {
    StartOneModule();
    m_watcher.reset();
    ASSERT_TRUE(m_broker->Restart());  // no persistence: the broker forgets every retained message
    m_watcher = Watch();
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "counter/8"), std::nullopt, kWait));
    // What the bridge published again is held by the broker for whoever subscribes next.
    const std::unique_ptr<TopicWatcher> late = Watch();
    for (const std::string& topic : {ModuleTopic(1, "status"), ModuleTopic(1, "input/1"),
                                     ModuleTopic(1, "counter/8"), BridgeStatusTopic()}) {
        const auto found = late->WaitFor(topic, std::nullopt, kWait);
        ASSERT_TRUE(found) << topic;
        EXPECT_TRUE(late->Messages()[*found].retained) << topic;
    }
    EXPECT_EQ(late->Latest(ModuleTopic(1, "status")), "online");
    EXPECT_EQ(late->Latest(BridgeStatusTopic()), "online");
    // Commands work on the new connection: the subscriptions were made again.
    EXPECT_EQ(RunCommand(ModuleTopic(1, "output/5/set"), "ON")["ok"], true);
    EXPECT_TRUE(Module().Output(5));
}

TEST_F(BridgeBrokerTest, KilledBridgeLeavesItsLastWillOffline) {
    StartOneModule();
    ASSERT_TRUE(m_watcher->WaitFor(BridgeStatusTopic(), "online", kWait));
    const std::size_t before = m_watcher->Count();
    m_bridge->Signal(SIGKILL);
    EXPECT_TRUE(m_watcher->WaitFor(BridgeStatusTopic(), "offline", kWait, before));
}

TEST_F(BridgeBrokerTest, StoppedBridgeSaysGoodbyeToModulesAndBroker) {
    StartOneModule();
    const std::size_t before = m_watcher->Count();
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "offline", kWait, before));
    EXPECT_TRUE(m_watcher->WaitFor(BridgeStatusTopic(), "offline", kWait, before));
    EXPECT_TRUE(Module().WaitForTranscript(
        [](const std::string& text) { return text.ends_with("quit\n"); }, kWait));
    EXPECT_NE(outcome.err.find("late (over 100 ms) 0"), std::string::npos) << outcome.err;
}

}  // namespace
