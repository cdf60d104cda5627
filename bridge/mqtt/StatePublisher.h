// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/config/BridgeConfig.h"
#include "bridge/discovery/Discovery.h"
#include "bridge/module/ModuleDriver.h"
#include "bridge/module/ModuleListener.h"
#include "bridge/mqtt/MqttClient.h"
#include "bridge/mqtt/TopicNames.h"
#include "bridge/totals/TotalsBook.h"

namespace zr715bridge {

// Puts what the modules report on the broker: status, each input and counter when it changes,
// counter totals when they changed but at most every state interval, the whole state after each
// poll, and command results. Keeps `totals` up to date, broker or not. Remembers what the broker
// was given, so that only changes go out, and everything again after a reconnect.
class StatePublisher : public ModuleListener {
  public:
    StatePublisher(const BridgeConfig& config, MqttClient& client, TotalsBook& totals);

    // A module joins at its index, which a removed one may have had.
    void Add(const ModuleDriver& module);
    // The module leaves; with `clear`, its retained topics on the broker are emptied (Clear).
    void Remove(const ModuleDriver& module, bool clear);
    // Empties the retained topics of a module this bridge no longer serves, its entry among the
    // served ones included (now, or once connected again), so that nothing stale stays there:
    // one that a reload took away, or one served before the start and no longer in the file.
    void Clear(const std::string& module);
    // Everything retained, for every module, a few modules a pass of the loop (RepublishSome), so
    // that no poll waits for it: after the broker (re)connected (`restart`: from the first module
    // again, as the broker lost what went before) and after Home Assistant's birth (merged into
    // one that is pending or under way).
    void RequestRepublish(bool restart);
    // The next modules of a republish under way. Discovery names `bridgeStatus`, the bridge's own
    // status topic, as availability.
    void RepublishSome(const std::string& bridgeStatus);
    bool Republishing() const { return m_republishFrom.has_value(); }
    // Everything retained of one module, when connected: after it joined while running.
    void PublishModule(const ModuleDriver& module, const std::string& bridgeStatus);
    // Every module offline, before the bridge leaves the broker.
    void PublishAllOffline();
    // The command subscriptions for every module.
    std::vector<std::string> CommandFilters() const;
    static std::vector<std::string> CommandFilters(const ModuleTopics& topics);

    void StatusChanged(const ModuleDriver& module) override;
    void ReadingsArrived(const ModuleDriver& module, const FreshReadings& fresh) override;
    void ReadingsChanged(const ModuleDriver& module) override;
    void CommandFinished(const ModuleDriver& module, const CommandResult& outcome) override;

  private:
    struct Published {
        const ModuleDriver* module;
        ModuleTopics topics;
        ModuleReadings readings;  // what the broker holds
        std::array<std::optional<std::uint64_t>, zr715::kChannelCount> totals;  // likewise
        std::chrono::steady_clock::time_point totalsDue{};  // when changed totals may go again
    };

    Published& Entry(const ModuleDriver& module);
    void PublishEntry(Published& entry, const std::string& bridgeStatus);
    void PublishRetained(const std::vector<RetainedMessage>& messages);
    void PublishReadings(Published& entry, bool all);
    void PublishTotals(Published& entry, bool all);

    const BridgeConfig& m_config;
    MqttClient& m_client;
    TotalsBook& m_totals;
    std::vector<std::optional<Published>> m_published;  // by module index; empty: none there
    std::vector<std::string> m_toClear;  // topics of removed modules the broker may still hold
    std::optional<std::size_t> m_republishFrom;  // the next module index of a republish
};

}  // namespace zr715bridge
