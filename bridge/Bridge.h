// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/BridgeConfig.h"
#include "bridge/DiscoverySweep.h"
#include "bridge/MetricsServer.h"
#include "bridge/ModuleDriver.h"
#include "bridge/ModuleServer.h"
#include "bridge/MqttClient.h"
#include "bridge/PollStatistics.h"
#include "bridge/StatePublisher.h"
#include "bridge/WakeQueue.h"
#include "link/Poller.h"

namespace zr715bridge {

// Every module of the configuration and the broker connection on one thread and one loop.
class Bridge : private MqttListener {
  public:
    explicit Bridge(const BridgeConfig& config);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Runs until SIGINT or SIGTERM (which the caller has blocked), then leaves the modules and
    // the broker cleanly. Returns the exit status.
    int Run();

  private:
    static constexpr std::uint64_t kBrokerToken = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::uint64_t kSignalToken = kBrokerToken - 1;
    static constexpr std::uint64_t kMetricsToken = kBrokerToken - 2;
    // Served modules' sockets: from here up, ModuleServer::kTokenSlots per module, by index.
    static constexpr std::uint64_t kServeTokens = std::uint64_t{1} << 62;

    void BrokerConnected() override;
    void MessageArrived(const ArrivedMessage& message) override;
    void UnsubscribeAcknowledged(int id) override;

    void RunOnce();
    void Refresh(std::size_t module);
    void Shutdown();
    // Clears the discovery entries of modules this bridge no longer serves (all of them when
    // discovery is off): at the start, and again whenever the module list has changed.
    void SweepDiscovery();
    void Command(const ArrivedMessage& message);
    std::string MetricsPage() const;
    std::optional<std::chrono::steady_clock::time_point> ServersWake() const;
    void ServeClients();

    const BridgeConfig& m_config;
    std::mt19937 m_random;
    zr715::Poller m_poller;
    PollStatistics m_statistics;
    const std::string m_statusTopic;
    MqttClient m_client;
    StatePublisher m_publisher;
    DiscoverySweep m_sweep;
    const std::string m_homeAssistantStatus;
    std::vector<std::unique_ptr<ModuleDriver>> m_modules;
    std::unordered_map<std::string, std::size_t> m_byName;
    WakeQueue m_wakes;
    std::unique_ptr<MetricsServer> m_metrics;  // while [metrics] is configured
    // By module index, for modules with `serve`; gone before the modules they serve.
    std::unordered_map<std::size_t, std::unique_ptr<ModuleServer>> m_servers;
    int m_signals;
    bool m_stopping = false;
    std::chrono::steady_clock::time_point m_lastPass{};
};

}  // namespace zr715bridge
