// SPDX-License-Identifier: MIT
// SIGHUP reads the configuration again: modules come, go and change while the others, and the
// broker connection, go on as they were.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "BridgeFixture.h"
#include "tests/sim/RawClient.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using namespace std::chrono_literals;

class BridgeReloadTest : public BridgeFixture {
  protected:
    // Writes the file the bridge was started with again and tells the bridge.
    void Reload(const std::string& config) {
        m_directory.Write("bridge.toml", config);
        m_bridge->Signal(SIGHUP);
    }
    // Channel 1's counter, asked through the bridge's serve address `port` as a client of the
    // module; tried again while the module behind it is not logged in yet.
    std::string CounterThrough(std::uint16_t port) const {
        const auto giveUp = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < giveUp) {
            RawClient client(port);
            if (client.ReadLine(1s) == "ZR715 ready\n") {
                client.Send(std::string(kModulePassword) + "\nget_icnt1\n");
                if (client.ReadLine(2s) == "OK\n") {
                    std::string reply = client.ReadLine(2s).value_or("none\n");
                    reply.pop_back();
                    return reply;
                }
            }
            std::this_thread::sleep_for(200ms);
        }
        return "not served";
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
    StartBridge(BrokerSection() + kDiscoveryOn + ModuleSection(1) + ModuleSection(2) +
                ModuleSection(3));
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
    Reload(BrokerSection() + kDiscoveryOn + ModuleSection(1) + ModuleSection(3, 300) +
           ModuleSection(4));
    ASSERT_TRUE(
        m_bridge->WaitForError("reloaded: 3 modules; 1 added, 1 removed, 1 restarted", kWait));

    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(4, "state"), std::nullopt, kWait, before));
    EXPECT_TRUE(watcher->WaitFor(ModuleEntry(4, "counter_1"), std::nullopt, kWait, before));
    std::vector<std::string> cleared = RetainedTopics(2);
    cleared.push_back(ModuleEntry(2, "counter_1"));
    EXPECT_EQ(NotCleared(*watcher, cleared, before), std::vector<std::string>{});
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

// Two modules swap their serve addresses in one reload, and each is then served at the other's old
// one. An address that could not be served is tried again at the next reload.
TEST_F(BridgeReloadTest, ServeAddressesMoveBetweenModulesAndABusyOneIsTriedAgain) {
    StartBroker();
    StartModule().SetCounter(1, 111);
    StartModule().SetCounter(1, 222);
    const std::uint16_t first = FreeLoopbackPort();
    std::optional<testsupport::LoopbackPeer> occupant(std::in_place);
    const std::uint16_t taken = occupant->Port();
    const auto config = [&](std::uint16_t one, std::uint16_t two) {
        const auto serve = [](std::uint16_t port) {
            return "serve = \"127.0.0.1:" + std::to_string(port) + "\"\n\n";
        };
        return BrokerSection() + ModuleSection(1) + serve(one) + ModuleSection(2) + serve(two);
    };
    const std::uint16_t second = FreeLoopbackPort();
    StartBridge(config(first, second));
    EXPECT_EQ(CounterThrough(first), "111");
    EXPECT_EQ(CounterThrough(second), "222");

    Reload(config(second, first));
    EXPECT_TRUE(m_bridge->WaitForError("2 restarted", kWait));
    EXPECT_EQ(CounterThrough(first), "222");
    EXPECT_EQ(CounterThrough(second), "111");

    Reload(config(second, taken));
    EXPECT_TRUE(m_bridge->WaitForError("serve: cannot listen on 127.0.0.1:" + std::to_string(taken),
                                       kWait));
    occupant.reset();
    m_bridge->Signal(SIGHUP);
    EXPECT_EQ(CounterThrough(taken), "222");
    EXPECT_EQ(CounterThrough(second), "111");
}

// A storm of SIGHUPs costs at most a reload a second; the last one reads the file as it stands
// by then.
TEST_F(BridgeReloadTest, ReloadStormCostsAReloadASecond) {
    StartBroker();
    StartModule();
    StartModule();
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    StartBridge(BrokerSection() + ModuleSection(1));
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));
    const auto stormBegan = std::chrono::steady_clock::now();
    for (int signal = 0; signal < 50; ++signal) {
        m_bridge->Signal(SIGHUP);
        std::this_thread::sleep_for(10ms);
    }
    Reload(BrokerSection() + ModuleSection(1) + ModuleSection(2));
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(2, "state"), std::nullopt, kWait));
    const auto stormSeconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - stormBegan);
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    std::size_t reloads = 0;
    for (std::size_t at = outcome.err.find("reloaded: "); at != std::string::npos;
         at = outcome.err.find("reloaded: ", at + 1)) {
        ++reloads;
    }
    EXPECT_GE(reloads, 1u);
    EXPECT_LE(reloads, static_cast<std::size_t>(stormSeconds.count()) + 2) << outcome.err;
}

TEST_F(BridgeReloadTest, FileWithAFaultKeepsTheRunningConfiguration) {
    StartBroker();
    StartModule();
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    const std::string good = BrokerSection() + ModuleSection(1);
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
