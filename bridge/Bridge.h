// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/WakeQueue.h"
#include "bridge/config/BridgeConfig.h"
#include "bridge/discovery/DiscoverySweep.h"
#include "bridge/metrics/MetricsServer.h"
#include "bridge/module/ModuleDriver.h"
#include "bridge/module/PollStatistics.h"
#include "bridge/mqtt/MqttClient.h"
#include "bridge/mqtt/ServedRecord.h"
#include "bridge/mqtt/StatePublisher.h"
#include "bridge/serve/ModuleServer.h"
#include "bridge/totals/TotalsBook.h"
#include "bridge/totals/TotalsStore.h"
#include "link/Poller.h"

namespace zr715bridge {

// Every module of the configuration and the broker connection on one thread and one loop.
class Bridge : private MqttListener {
  public:
    // `configPath` is read again on SIGHUP.
    Bridge(BridgeConfig config, std::string configPath);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Runs until SIGINT or SIGTERM, then leaves the modules and the broker cleanly and saves the
    // counter totals; SIGHUP reloads the module list. Returns the exit status.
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
    void TakeSignals();
    // Starts a module in a free slot (its token and index); `running`: the loop runs already.
    void AddModule(const ModuleSettings& settings, bool running);
    // Listens at the module's serve address; logs why not when it cannot.
    void StartServer(std::size_t slot);
    // Leaves the module and frees its slot; `clear`: empties its retained topics too.
    void RemoveModule(std::size_t slot, bool clear);
    // Reads the file again: modules added start, removed ones stop and are cleared, changed ones
    // start again; the others and the broker connection are left alone. A file with a fault
    // changes nothing.
    void Reload();
    void Refresh(std::size_t module);
    void Shutdown();
    // Clears the discovery entries of modules this bridge no longer serves (all of them when
    // discovery is off): at the start, and again whenever the module list has changed.
    void SweepDiscovery();
    // Clears the modules served before that are not in the file (now): one taken out while the
    // bridge was away is cleared as a reload clears it; of one that moved to another bridge, only
    // this bridge's entry for it.
    void ClearGone(const ServedBefore& before);
    void Command(const ArrivedMessage& message);
    std::string MetricsPage() const;
    std::optional<std::chrono::steady_clock::time_point> ServersWake() const;
    void ServeClients();

    BridgeConfig m_config;  // its module list follows reloads, the rest stays as started
    const std::string m_configPath;
    std::mt19937 m_random;
    zr715::Poller m_poller;
    PollStatistics m_statistics;
    const std::string m_statusTopic;
    MqttClient m_client;
    TotalsBook m_totals;
    TotalsStore m_totalsStore;
    StatePublisher m_publisher;
    DiscoverySweep m_sweep;
    ServedRecord m_record;
    const std::string m_homeAssistantStatus;
    std::vector<std::unique_ptr<ModuleDriver>> m_modules;  // by slot; null: free
    std::vector<std::size_t> m_freeSlots;
    std::unordered_map<std::string, std::size_t> m_byName;
    WakeQueue m_wakes;
    std::unique_ptr<MetricsServer> m_metrics;  // while [metrics] is configured
    // By module index, for modules with `serve`; gone before the modules they serve.
    std::unordered_map<std::size_t, std::unique_ptr<ModuleServer>> m_servers;
    int m_signals;
    bool m_stopping = false;
    bool m_reloadWanted = false;
    std::chrono::steady_clock::time_point m_lastReload{};
    std::uint64_t m_strayLinesOfRemoved = 0;  // of modules a reload took away
    std::chrono::steady_clock::time_point m_lastPass{};
};

}  // namespace zr715bridge
