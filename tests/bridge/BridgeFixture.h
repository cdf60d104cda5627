// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BrokerProcess.h"
#include "TopicWatcher.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

// The configuration section that turns Home Assistant discovery on.
inline constexpr const char* kDiscoveryOn = "[discovery]\nenabled = true\n\n";

// A real broker, simulated modules in this process, and the real zr715-bridge between them,
// configured through a file the test writes. Modules are polled every 200 ms.
class BridgeFixture : public ::testing::Test {
  protected:
    static constexpr const char* kModulePassword = "module-secret-4711";
    static constexpr const char* kClientId = "test-bridge";
    static constexpr std::chrono::seconds kWait{15};

    // Starts the broker; call again with options before StartBridge to change them.
    void StartBroker(BrokerOptions options = {});
    // Starts one more simulated module with static inputs, named in ModuleSections.
    zr715sim::Simulator& StartModule();
    // [broker] with the port and client id, plus `extra` lines.
    std::string BrokerSection(const std::string& extra = "") const;
    // One [[module]] per started module, named module-1, module-2 ...
    std::string ModuleSections() const;
    // Writes `config` and starts the bridge with it, and `arguments` after --config.
    void StartBridge(const std::string& config, const std::vector<std::string>& arguments = {});
    // Watches everything under the prefix on the broker's plain listener.
    std::unique_ptr<TopicWatcher> Watch(
        const std::string& filter = "zr715/#",
        std::optional<std::pair<std::string, std::string>> user = std::nullopt);

    static std::string ModuleTopic(int module, const std::string& rest) {
        return "zr715/module-" + std::to_string(module) + "/" + rest;
    }
    static std::string BridgeStatusTopic() {
        return std::string("zr715/bridge/") + kClientId + "/status";
    }

    TemporaryDirectory m_directory;
    std::unique_ptr<BrokerProcess> m_broker;
    std::vector<testsupport::LoopbackModule> m_modules;
    std::unique_ptr<SpawnedProcess> m_bridge;
};
