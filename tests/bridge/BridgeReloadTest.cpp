// SPDX-License-Identifier: MIT
// SIGHUP reads the configuration again: modules come, go and change while the others, and the
// broker connection, go on as they were.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "BridgeFixture.h"

namespace {

using namespace std::chrono_literals;

class BridgeReloadTest : public BridgeFixture {
  protected:
    // The [[module]] of started module `n` (from 1), polled every `intervalMs`.
    std::string Section(int n, int intervalMs = 200) const {
        const std::string passwordFile =
            m_directory.Write("module-password", std::string(kModulePassword) + "\n").string();
        return "[[module]]\nname = \"module-" + std::to_string(n) +
               "\"\naddress = \"127.0.0.1\"\nport = " + std::to_string(m_modules[n - 1].Port()) +
               "\npassword_file = \"" + passwordFile +
               "\"\ninterval_ms = " + std::to_string(intervalMs) + "\ntimeout_ms = 300\n\n";
    }
    // Writes the file the bridge was started with again and tells the bridge.
    void Reload(const std::string& config) {
        m_directory.Write("bridge.toml", config);
        m_bridge->Signal(SIGHUP);
    }
    static std::string ModuleEntry(int module, const std::string& object) {
        return std::string("homeassistant/sensor/zr715_") + kClientId + "_module-" +
               std::to_string(module) + "/" + object + "/config";
    }
};

TEST_F(BridgeReloadTest, AddedStartRemovedAreClearedChangedRestartAndTheRestGoOn) {
    StartBroker();
    for (int i = 0; i < 4; ++i) {
        StartModule();
    }
    const std::unique_ptr<TopicWatcher> watcher = Watch("#");
    StartBridge(BrokerSection() + kDiscoveryOn + Section(1) + Section(2) + Section(3));
    for (int module : {1, 2, 3}) {
        ASSERT_TRUE(watcher->WaitFor(ModuleTopic(module, "state"), std::nullopt, kWait)) << module;
    }
    const int bridgeStatusMessages = [&] {
        int count = 0;
        for (const ReceivedMessage& message : watcher->Messages()) {
            count += message.topic == BridgeStatusTopic();
        }
        return count;
    }();

    // 1 stays as it is, 2 goes, 3 is polled more slowly, 4 comes.
    const std::size_t before = watcher->Count();
    Reload(BrokerSection() + kDiscoveryOn + Section(1) + Section(3, 300) + Section(4));
    ASSERT_TRUE(
        m_bridge->WaitForError("reloaded: 3 modules; 1 added, 1 removed, 1 restarted", kWait));

    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(4, "state"), std::nullopt, kWait, before));
    EXPECT_TRUE(watcher->WaitFor(ModuleEntry(4, "counter_1"), std::nullopt, kWait, before));
    for (const std::string& topic :
         {ModuleTopic(2, "status"), ModuleTopic(2, "state"), ModuleTopic(2, "input/1"),
          ModuleTopic(2, "counter/8"), ModuleEntry(2, "counter_1")}) {
        EXPECT_TRUE(watcher->WaitFor(topic, "", kWait, before)) << topic;
    }
    EXPECT_TRUE(m_modules[1].Sim().WaitForOpenConnectionCount(0, kWait));
    // The changed module was left and connected again; the unchanged one kept its connection.
    EXPECT_TRUE(m_modules[2].Sim().WaitForOpenConnectionCount(1, kWait));
    EXPECT_EQ(m_modules[2].Sim().ConnectionCount(), 2);
    EXPECT_EQ(m_modules[0].Sim().ConnectionCount(), 1);
    const std::size_t after = watcher->Count();
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, after));
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(3, "state"), std::nullopt, kWait, after));

    // Nothing came on the bridge's status: the broker connection was never made again.
    int statusMessages = 0;
    for (const ReceivedMessage& message : watcher->Messages()) {
        statusMessages += message.topic == BridgeStatusTopic();
    }
    EXPECT_EQ(statusMessages, bridgeStatusMessages);
    // A command reaches an added module.
    watcher->Publish(ModuleTopic(4, "output/5/set"), "ON");
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(4, "result"), std::nullopt, kWait, after));
    EXPECT_TRUE(m_modules[3].Sim().Output(5));
}

TEST_F(BridgeReloadTest, FileWithAFaultKeepsTheRunningConfiguration) {
    StartBroker();
    StartModule();
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    const std::string good = BrokerSection() + Section(1);
    StartBridge(good);
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));

    Reload(good +
           "[[module]]\nname = \"module-1\"\naddress = \"127.0.0.1\"\n"
           "password_env = \"HOME\"\n");
    const std::string path = (m_directory.Path() / "bridge.toml").string();
    // The second [[module]] begins on the line after the good file's last; its name follows.
    const auto nameLine = std::count(good.begin(), good.end(), '\n') + 2;
    EXPECT_TRUE(m_bridge->WaitForError("reload: " + path + ":" + std::to_string(nameLine) +
                                           ": module.name: duplicate module name \"module-1\"; "
                                           "the running configuration stays",
                                       kWait));
    const std::size_t after = watcher->Count();
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, after));
    EXPECT_EQ(m_modules[0].Sim().ConnectionCount(), 1);

    m_bridge->Signal(SIGTERM);
    EXPECT_EQ(m_bridge->Finish().exitCode, 0);
}

}  // namespace
