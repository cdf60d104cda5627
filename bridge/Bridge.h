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
#include "bridge/ModuleDriver.h"
#include "bridge/MqttClient.h"
#include "bridge/PollStatistics.h"
#include "bridge/StatePublisher.h"
#include "bridge/TotalsBook.h"
#include "bridge/TotalsStore.h"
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
    // the broker cleanly and saves the counter totals. Returns the exit status.
    int Run();

  private:
    static constexpr std::uint64_t kBrokerToken = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::uint64_t kSignalToken = kBrokerToken - 1;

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

    const BridgeConfig& m_config;
    std::mt19937 m_random;
    zr715::Poller m_poller;
    PollStatistics m_statistics;
    const std::string m_statusTopic;
    MqttClient m_client;
    TotalsBook m_totals;
    TotalsStore m_totalsStore;
    StatePublisher m_publisher;
    DiscoverySweep m_sweep;
    const std::string m_homeAssistantStatus;
    std::vector<std::unique_ptr<ModuleDriver>> m_modules;
    std::unordered_map<std::string, std::size_t> m_byName;
    WakeQueue m_wakes;
    int m_signals;
    bool m_stopping = false;
    std::chrono::steady_clock::time_point m_lastPass{};
};

}  // namespace zr715bridge
