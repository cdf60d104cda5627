// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "bridge/BridgeConfig.h"
#include "bridge/Discovery.h"
#include "bridge/ModuleDriver.h"
#include "bridge/ModuleListener.h"
#include "bridge/MqttClient.h"
#include "bridge/TopicNames.h"

namespace zr715bridge {

// Puts what the modules report on the broker: status, each input and counter when it changes,
// the whole state after each poll, and command results. Remembers what the broker was given,
// so that only changes go out, and everything again after a reconnect.
class StatePublisher : public ModuleListener {
  public:
    StatePublisher(const BridgeConfig& config, MqttClient& client);

    // Modules are added in the order of their indices.
    void Add(const ModuleDriver& module);
    // Everything retained, for every module: after the broker (re)connected. Discovery names
    // `bridgeStatus`, the bridge's own status topic, as availability.
    void PublishAll(const std::string& bridgeStatus);
    // Every module offline, before the bridge leaves the broker.
    void PublishAllOffline();
    // The command subscriptions for every module.
    std::vector<std::string> CommandFilters() const;

    void StatusChanged(const ModuleDriver& module) override;
    void ReadingsChanged(const ModuleDriver& module) override;
    void CommandFinished(const ModuleDriver& module, const CommandOutcome& outcome) override;

  private:
    struct Published {
        const ModuleDriver* module;
        ModuleTopics topics;
        ModuleReadings readings;  // what the broker holds
    };

    Published& Entry(const ModuleDriver& module);
    void PublishRetained(const std::vector<RetainedMessage>& messages);
    void PublishReadings(Published& entry, bool all);

    const BridgeConfig& m_config;
    MqttClient& m_client;
    std::vector<Published> m_published;
};

}  // namespace zr715bridge
