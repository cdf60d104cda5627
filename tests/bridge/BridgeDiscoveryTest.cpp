// SPDX-License-Identifier: MIT
// Home Assistant's view: the bridge and its modules as devices, published again when Home
// Assistant comes online, and taken away when a module leaves the file.
#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "BridgeFixture.h"
#include "QuorvelVersion.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

const std::string kBase = "homeassistant/";
constexpr const char* kDiscoveryOff = "[discovery]\nenabled = false\n\n";
// The processor time `pid` has used so far.
std::chrono::duration<double> ProcessorTime(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Past the program's name, which may hold spaces: state is field 3, utime and stime 14 and 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int skipped = 3; skipped < 14; ++skipped) {
        fields >> field;
    }
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return std::chrono::duration<double>((user + system) /
                                         static_cast<double>(sysconf(_SC_CLK_TCK)));
}

// After the last awaited message, what would come if something else were wrongly sent too.
constexpr auto kQuietTime = 1s;

class BridgeDiscoveryTest : public BridgeFixture {
  protected:
    // homeassistant/<component>/zr715_test-bridge_module-<n>/<object>/config
    static std::string ModuleEntry(int module, const std::string& component,
                                   const std::string& object) {
        return kBase + component + "/zr715_" + kClientId + "_module-" + std::to_string(module) +
               "/" + object + "/config";
    }
    static std::string BridgeEntry() {
        return kBase + "binary_sensor/zr715_" + kClientId + "/connectivity/config";
    }
    // Another bridge's, whose client id goes on where this one's ends, and another program's.
    static std::string OtherBridgesEntry() {
        return kBase + "sensor/zr715_" + kClientId + "_2_ghost/counter_1/config";
    }
    static std::string OtherProgramsEntry() { return kBase + "sensor/other_thing/temp/config"; }
    // The configuration the last message on `topic` gave.
    static Json Entry(const TopicWatcher& watcher, const std::string& topic) {
        return Json::parse(watcher.Latest(topic).value_or("null"));
    }
};

TEST_F(BridgeDiscoveryTest, ModulesAreDevicesBehindTheBridgesWithCountersToResetAndNamedChannels) {
    StartBroker();
    zr715sim::Simulator& module = StartModule();
    module.SetCounter(6, 9);
    StartBridge(BrokerSection() + kDiscoveryOn + ModuleSections() +
                "[module.channels]\n2 = \"Press cycles\"\n[module.outputs]\n3 = \"Horn\"\n");
    const std::unique_ptr<TopicWatcher> watcher = Watch("homeassistant/#");
    const std::string button = ModuleEntry(1, "button", "reset_counter_6");
    const std::string connection = ModuleEntry(1, "binary_sensor", "connectivity");
    for (const std::string& topic : {BridgeEntry(), ModuleEntry(1, "binary_sensor", "input_1"),
                                     ModuleEntry(1, "sensor", "counter_2"),
                                     ModuleEntry(1, "switch", "output_3"), button, connection}) {
        ASSERT_TRUE(watcher->WaitFor(topic, std::nullopt, kWait)) << topic;
    }
    const Json bridge = Entry(*watcher, BridgeEntry());
    EXPECT_EQ(bridge["state_topic"], BridgeStatusTopic());
    EXPECT_EQ(bridge["device"]["sw_version"], quorvel::kVersion);
    const Json input = Entry(*watcher, ModuleEntry(1, "binary_sensor", "input_1"));
    EXPECT_EQ(input["state_topic"], ModuleTopic(1, "input/1"));
    EXPECT_EQ(input["device"]["via_device"], bridge["device"]["identifiers"][0]);
    EXPECT_EQ(input["origin"]["sw_version"], quorvel::kVersion);
    EXPECT_EQ(input["availability"][0]["topic"], BridgeStatusTopic());
    EXPECT_EQ(input["availability"][1]["topic"], ModuleTopic(1, "status"));
    const Json counter = Entry(*watcher, ModuleEntry(1, "sensor", "counter_2"));
    EXPECT_EQ(counter["name"], "Press cycles counter");
    EXPECT_EQ(counter["unit_of_measurement"], "pulses");
    EXPECT_EQ(counter["device"], input["device"]);
    EXPECT_EQ(Entry(*watcher, ModuleEntry(1, "binary_sensor", "input_2"))["name"], "Press cycles");
    EXPECT_EQ(Entry(*watcher, ModuleEntry(1, "switch", "output_2"))["name"], "Output 2");
    EXPECT_EQ(Entry(*watcher, ModuleEntry(1, "switch", "output_3"))["name"], "Horn");
    const Json link = Entry(*watcher, connection);
    EXPECT_EQ(link["device"], input["device"]);
    EXPECT_EQ(link["device_class"], "connectivity");
    EXPECT_EQ(link["entity_category"], "diagnostic");

    // The button and the switch do what they say on the module.
    const std::unique_ptr<TopicWatcher> commander = Watch();
    // The module's connection entity reads what the bridge says of it.
    ASSERT_EQ(link["state_topic"], ModuleTopic(1, "status"));
    ASSERT_TRUE(commander->WaitFor(link["state_topic"].get<std::string>(),
                                   link["payload_on"].get<std::string>(), kWait));
    const Json reset = Entry(*watcher, button);
    commander->Publish(reset["command_topic"], reset["payload_press"]);
    ASSERT_TRUE(commander->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait));
    EXPECT_EQ(module.Counter(6), 0u);
    const std::size_t before = commander->Count();
    commander->Publish(Entry(*watcher, ModuleEntry(1, "switch", "output_3"))["command_topic"],
                       "ON");
    ASSERT_TRUE(commander->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, before));
    EXPECT_TRUE(module.Output(3));
}

TEST_F(BridgeDiscoveryTest, HomeAssistantComingOnlineGetsDiscoveryAndStateAgain) {
    StartBroker();
    StartModule();
    StartBridge(BrokerSection() + kDiscoveryOn + ModuleSections());
    const std::unique_ptr<TopicWatcher> watcher = Watch("#");
    // The first poll's readings, the last of them included.
    const auto state = watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait);
    ASSERT_TRUE(state);
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "input/8"), std::nullopt, kWait));
    ASSERT_TRUE(watcher->WaitFor(BridgeEntry(), std::nullopt, kWait));
    const std::size_t before = watcher->Count();
    // Only "online" asks; the command after them shows when both have been taken.
    watcher->Publish(kBase + "status", "offline");
    watcher->Publish(kBase + "status", "online");
    watcher->Publish(ModuleTopic(1, "output/1/set"), "ON");
    const auto result = watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, before);
    ASSERT_TRUE(result);
    int inputs = 0;
    int bridges = 0;
    const std::vector<ReceivedMessage> messages = watcher->Messages();
    for (std::size_t i = before; i < *result; ++i) {
        // An input is only published when it changes, or when everything is published again.
        inputs += messages[i].topic == ModuleTopic(1, "input/8") ? 1 : 0;
        bridges += messages[i].topic == BridgeEntry() ? 1 : 0;
    }
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(bridges, 1);
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, before));
}

// Births in a burst (anyone allowed on the status topic can send them) are merged: one that comes
// while a republish is pending or under way adds nothing. Taken one by one, a thousand births of
// twenty modules would cost seconds of the bridge's time.
TEST_F(BridgeDiscoveryTest, BirthsInABurstCostOneRepublish) {
    StartBroker();
    StartModule();
    // Twenty modules, all served by the one simulator: a republish then spans several passes.
    const std::string one = ModuleSections();
    std::string modules;
    for (int n = 1; n <= 20; ++n) {
        std::string section = one;
        section.replace(section.find("module-1"), 8, "module-" + std::to_string(n));
        modules += section;
    }
    StartBridge(BrokerSection() + kDiscoveryOn + modules);
    const std::unique_ptr<TopicWatcher> watcher = Watch("#");
    ASSERT_TRUE(watcher->WaitFor(BridgeEntry(), std::nullopt, kWait));
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(20, "state"), std::nullopt, kWait));
    const std::size_t before = watcher->Count();
    const std::chrono::duration<double> cpuBefore = ProcessorTime(m_bridge->Pid());
    for (int birth = 0; birth < 1000; ++birth) {
        watcher->Publish(kBase + "status", "online", false, 0);
    }
    // The command after them shows when all have been taken.
    watcher->Publish(ModuleTopic(1, "output/1/set"), "ON");
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, before));
    ASSERT_TRUE(
        watcher->WaitFor(ModuleEntry(20, "sensor", "counter_8"), std::nullopt, kWait, before));
    std::this_thread::sleep_for(kQuietTime);
    EXPECT_LT(ProcessorTime(m_bridge->Pid()) - cpuBefore, 1s);
    const std::vector<ReceivedMessage> messages = watcher->Messages();
    EXPECT_GE(std::count_if(
                  messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end(),
                  [](const ReceivedMessage& message) { return message.topic == BridgeEntry(); }),
              1);
}

struct SweepCase {
    const char* name;
    const char* discovery;   // of the second start
    bool secondModuleStays;  // in the second start's file
    bool firstModuleKept;    // its entries survive the second start
    bool bridgeKept;
};

class BridgeDiscoverySweepTest : public BridgeDiscoveryTest,
                                 public ::testing::WithParamInterface<SweepCase> {};

TEST_P(BridgeDiscoverySweepTest, StartClearsOnlyThisBridgesEntriesOfModulesNoLongerServed) {
    StartBroker();
    StartModule();
    StartModule();
    const std::unique_ptr<TopicWatcher> watcher = Watch("homeassistant/#");
    const std::string otherBridge = std::string("zr715_") + kClientId + "_2";
    watcher->Publish(OtherBridgesEntry(),
                     Json{{"device",
                           {{"identifiers", Json::array({otherBridge + "_ghost"})},
                            {"via_device", otherBridge}}}}
                         .dump(),
                     true);
    watcher->Publish(OtherProgramsEntry(), R"({"name":"Temperature"})", true);
    const std::string modules = ModuleSections();
    StartBridge(BrokerSection() + kDiscoveryOn + modules);
    ASSERT_TRUE(watcher->WaitFor(ModuleEntry(2, "button", "reset_counter_8"), std::nullopt, kWait));
    m_bridge->Signal(SIGTERM);
    ASSERT_EQ(m_bridge->Finish().exitCode, 0);

    const std::string firstOnly = modules.substr(0, modules.find("[[module]]", 1));
    StartBridge(BrokerSection() + GetParam().discovery +
                (GetParam().secondModuleStays ? modules : firstOnly));
    const struct {
        std::string topic;
        bool kept;
    } kEntries[] = {
        {ModuleEntry(1, "binary_sensor", "input_1"), GetParam().firstModuleKept},
        {ModuleEntry(1, "button", "reset_counter_8"), GetParam().firstModuleKept},
        {ModuleEntry(1, "binary_sensor", "connectivity"), GetParam().firstModuleKept},
        {ModuleEntry(2, "sensor", "counter_1"), false},
        {ModuleEntry(2, "binary_sensor", "connectivity"), false},
        {ModuleEntry(2, "switch", "output_8"), false},
        {BridgeEntry(), GetParam().bridgeKept},
        {OtherBridgesEntry(), true},
        {OtherProgramsEntry(), true},
    };
    for (const auto& entry : kEntries) {
        if (!entry.kept) {
            EXPECT_TRUE(watcher->WaitFor(entry.topic, "", kWait)) << entry.topic;
        }
    }
    std::this_thread::sleep_for(kQuietTime);
    for (const auto& entry : kEntries) {
        SCOPED_TRACE(entry.topic);
        const std::optional<std::string> latest = watcher->Latest(entry.topic);
        ASSERT_TRUE(latest);
        EXPECT_EQ(latest->empty(), !entry.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BridgeDiscoverySweepTest,
    ::testing::Values(SweepCase{"ModuleRemoved", kDiscoveryOn, false, true, true},
                      SweepCase{"DiscoveryTurnedOff", kDiscoveryOff, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
