// SPDX-License-Identifier: MIT
// A module taken out of the file while the bridge was stopped is cleared at the next start as a
// reload clears it; another bridge's modules on the same prefix, one that moved there included,
// and topics no bridge recorded, stay.
#include <signal.h>

#include "BridgeFixture.h"
#include "tests/support/BuiltPaths.h"

namespace {

constexpr const char* kOtherClientId = "other-bridge";
constexpr const char* kStrayTopic = "zr715/old-press/status";
constexpr const char* kMarkerTopic = "zr715/test/marker";

class BridgeRemovedWhileAwayTest : public BridgeFixture {
  protected:
    std::string Config(const std::string& modules) const {
        return BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" + kDiscoveryOn + modules;
    }
    // What the broker holds: a new subscriber's retained messages, all of them in once a
    // message published after the subscription has come.
    std::unique_ptr<TopicWatcher> Retained() {
        std::unique_ptr<TopicWatcher> watcher = Watch("#");
        watcher->Publish(kMarkerTopic, "end of the retained messages");
        EXPECT_TRUE(watcher->WaitFor(kMarkerTopic, std::nullopt, kWait));
        return watcher;
    }
    static std::string DiscoveryEntry(const std::string& clientId, int module) {
        return "homeassistant/sensor/zr715_" + clientId + "_module-" + std::to_string(module) +
               "/counter_1/config";
    }
};

// Stopped, the bridge loses module 2 from its file, and module 3 to another bridge (another
// client id, the same prefix) that serves it meanwhile. At the start module 2 is cleared, and
// only this bridge's entry for module 3.
TEST_F(BridgeRemovedWhileAwayTest, ModuleRemovedWhileStoppedIsClearedAtTheStartAndOthersStay) {
    StartBroker();
    for (int i = 0; i < 3; ++i) {
        StartModule().SetCounter(1, 100 + static_cast<std::uint64_t>(i));
    }
    const std::unique_ptr<TopicWatcher> watcher = Watch("#");
    // Left by something before the bridges kept a record: no bridge's to clear.
    watcher->Publish(kStrayTopic, "online", true);
    StartBridge(Config(ModuleSection(1) + ModuleSection(2) + ModuleSection(3)));
    for (int module : {1, 2, 3}) {
        for (const std::string_view level : kRetainedModuleLevels) {
            const std::string topic = ModuleTopic(module, std::string(level));
            ASSERT_TRUE(watcher->WaitFor(topic, std::nullopt, kWait)) << topic;
        }
    }
    m_bridge->Signal(SIGTERM);
    ASSERT_EQ(m_bridge->Finish().exitCode, 0);
    const std::string otherConfig =
        m_directory
            .Write("other.toml", "[broker]\nport = " + std::to_string(m_broker->Port()) +
                                     "\nclient_id = \"" + kOtherClientId + "\"\n\n" + kDiscoveryOn +
                                     ModuleSection(3))
            .string();
    const std::size_t moved = watcher->Count();
    SpawnedProcess other({built::kZr715BridgePath, "--config", otherConfig});
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(3, "status"), "online", kWait, moved));

    const std::size_t before = watcher->Count();
    StartBridge(Config(ModuleSection(1)));
    std::vector<std::string> cleared = RetainedTopics(2);
    cleared.push_back(DiscoveryEntry(kClientId, 2));
    cleared.push_back(ServedTopic(3));
    EXPECT_EQ(NotCleared(*watcher, cleared, before), std::vector<std::string>{});
    EXPECT_TRUE(m_bridge->WaitForError(
        "cleared the retained topics of 1 modules served before and no longer in the file", kWait));

    const std::unique_ptr<TopicWatcher> after = Retained();
    for (const std::string& topic : RetainedTopics(2)) {
        EXPECT_FALSE(after->Latest(topic)) << topic << " stayed";
    }
    EXPECT_FALSE(after->Latest(ServedTopic(3)));
    // The module still in the file keeps everything, though the record named it too.
    for (const std::string& topic : RetainedTopics(1)) {
        EXPECT_TRUE(after->Latest(topic)) << topic;
    }
    for (const std::string_view level : kRetainedModuleLevels) {
        EXPECT_TRUE(after->Latest(ModuleTopic(3, std::string(level)))) << level;
    }
    EXPECT_EQ(after->Latest(std::string("zr715/bridge/") + kOtherClientId + "/module/module-3"),
              "served");
    EXPECT_TRUE(after->Latest(DiscoveryEntry(kOtherClientId, 3)));
    EXPECT_EQ(after->Latest(kStrayTopic), "online");
}

}  // namespace
