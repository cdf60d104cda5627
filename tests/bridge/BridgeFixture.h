// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BrokerProcess.h"
#include "TopicWatcher.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

// The configuration section that turns Home Assistant discovery on.
inline constexpr const char* kDiscoveryOn = "[discovery]\nenabled = true\n\n";

// Every retained topic the bridge publishes under a module's <prefix>/<module>/: what a module
// the bridge no longer serves must leave behind empty.
inline constexpr std::array<std::string_view, 26> kRetainedModuleLevels{
    "status",    "state",     "input/1",   "input/2",   "input/3",   "input/4",   "input/5",
    "input/6",   "input/7",   "input/8",   "counter/1", "counter/2", "counter/3", "counter/4",
    "counter/5", "counter/6", "counter/7", "counter/8", "total/1",   "total/2",   "total/3",
    "total/4",   "total/5",   "total/6",   "total/7",   "total/8"};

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
    // The [[module]] of started module `n` (from 1), named module-<n>, polled every `intervalMs`.
    std::string ModuleSection(std::size_t n, int intervalMs = 200) const;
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
    // The bridge's retained word that it serves module `module`.
    static std::string ServedTopic(int module) {
        return std::string("zr715/bridge/") + kClientId + "/module/module-" +
               std::to_string(module);
    }
    // Those of `topics` that no empty message (a clear) came on, at or after `from`, within
    // kWait in all.
    static std::vector<std::string> NotCleared(TopicWatcher& watcher,
                                               const std::vector<std::string>& topics,
                                               std::size_t from);
    // Every retained topic of module `module` that the bridge clears when it serves it no more.
    static std::vector<std::string> RetainedTopics(int module) {
        std::vector<std::string> topics{ServedTopic(module)};
        for (const std::string_view level : kRetainedModuleLevels) {
            topics.push_back(ModuleTopic(module, std::string(level)));
        }
        return topics;
    }

    TemporaryDirectory m_directory;
    std::unique_ptr<BrokerProcess> m_broker;
    std::vector<testsupport::LoopbackModule> m_modules;
    std::unique_ptr<SpawnedProcess> m_bridge;
};
