// SPDX-License-Identifier: MIT
#include "BridgeFixture.h"

#include <algorithm>

#include "tests/support/BuiltPaths.h"

// Launches the broker, simulated modules and bridge of a test and builds the TOML text that joins
// them. The broker and modules come first, because the section builders read their ports from
// m_broker and m_modules. The text then goes through StartBridge into a file that the bridge
// process is given. Watch connects to the same broker, and NotCleared checks the messages such a
// watcher receives.
void BridgeFixture::StartBroker(BrokerOptions options) {
    m_broker = std::make_unique<BrokerProcess>(m_directory.Path(), std::move(options));
    ASSERT_TRUE(m_broker->Start());
}

zr715sim::Simulator& BridgeFixture::StartModule() {
    testsupport::LoopbackModule& module = m_modules.emplace_back(kModulePassword);
    // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function.
    EXPECT_TRUE(module.Start()) << module.Error();
    return module.Sim();
}

std::string BridgeFixture::BrokerSection(const std::string& extra) const {
    // `extra` follows client_id directly, so bare keys in it belong to [broker] until it opens a
    // table of its own.
    return "[broker]\nport = " + std::to_string(m_broker->Port()) + "\nclient_id = \"" + kClientId +
           "\"\n" + extra + "\n";
}

std::string BridgeFixture::ModuleSection(std::size_t n, int intervalMs) const {
    const std::string passwordFile =
        m_directory.Write("module-password", std::string(kModulePassword) + "\n").string();
    // Names count from 1 and the vector from 0: module-1 takes its port from m_modules[0], so `n`
    // must lie between 1 and m_modules.size().
    return "[[module]]\nname = \"module-" + std::to_string(n) +
           "\"\naddress = \"127.0.0.1\"\nport = " + std::to_string(m_modules[n - 1].Port()) +
           "\npassword_file = \"" + passwordFile +
           "\"\ninterval_ms = " + std::to_string(intervalMs) + "\ntimeout_ms = 300\n\n";
}

std::string BridgeFixture::ModuleSections() const {
    std::string sections;
    for (std::size_t n = 1; n <= m_modules.size(); ++n) {
        sections += ModuleSection(n);
    }
    return sections;
}

void BridgeFixture::StartBridge(const std::string& config,
                                const std::vector<std::string>& arguments) {
    const std::string path = m_directory.Write("bridge.toml", config).string();
    std::vector<std::string> command{built::kZr715BridgePath, "--config", path};
    command.insert(command.end(), arguments.begin(), arguments.end());
    m_bridge = std::make_unique<SpawnedProcess>(command);
    ASSERT_TRUE(m_bridge->Started());
}

std::unique_ptr<TopicWatcher> BridgeFixture::Watch(
    const std::string& filter, std::optional<std::pair<std::string, std::string>> user) {
    auto watcher = std::make_unique<TopicWatcher>(m_broker->Port(), filter, std::move(user));
    EXPECT_TRUE(watcher->WaitReady(kWait));
    return watcher;
}

std::vector<std::string> BridgeFixture::NotCleared(TopicWatcher& watcher,
                                                   const std::vector<std::string>& topics,
                                                   std::size_t from) {
    // One deadline covers all topics: if the first ones use 12 s of the 15, the next gets at most
    // 3000 ms.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::vector<std::string> left;
    for (const std::string& topic : topics) {
        // Past the deadline the difference turns negative, so it is raised to 0 ms and the
        // remaining topics are still asked about.
        const auto time = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now()),
                                   std::chrono::milliseconds{0});
        if (!watcher.WaitFor(topic, "", time, from)) {
            left.push_back(topic);
        }
    }
    return left;
}
