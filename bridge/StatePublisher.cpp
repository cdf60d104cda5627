// SPDX-License-Identifier: MIT
#include "bridge/StatePublisher.h"

#include "bridge/Discovery.h"
#include "bridge/Payloads.h"
#include "link/ChannelWords.h"

namespace zr715bridge {

StatePublisher::StatePublisher(const BridgeConfig& config, MqttClient& client)
    : m_config(config), m_client(client) {}

void StatePublisher::Add(const ModuleDriver& module) {
    m_published.push_back(
        {&module, ModuleTopics(m_config.broker.prefix, module.Settings().name), {}});
}

void StatePublisher::PublishAll(const std::string& bridgeStatus) {
    if (m_config.discovery.enabled) {
        PublishRetained(BridgeDiscoveryMessages(m_config, bridgeStatus));
    }
    for (Published& entry : m_published) {
        if (m_config.discovery.enabled) {
            PublishRetained(
                ModuleDiscoveryMessages(m_config, entry.module->Settings(), bridgeStatus));
        }
        m_client.Publish(entry.topics.Status(), entry.module->Online() ? kOnline : kOffline, true);
        PublishReadings(entry, true);
    }
}

void StatePublisher::PublishAllOffline() {
    for (const Published& entry : m_published) {
        m_client.Publish(entry.topics.Status(), kOffline, true);
    }
}

std::vector<std::string> StatePublisher::CommandFilters() const {
    std::vector<std::string> filters;
    for (const Published& entry : m_published) {
        filters.push_back(entry.topics.OutputSetFilter());
        filters.push_back(entry.topics.CounterResetFilter());
    }
    return filters;
}

void StatePublisher::StatusChanged(const ModuleDriver& module) {
    m_client.Publish(Entry(module).topics.Status(), module.Online() ? kOnline : kOffline, true);
}

void StatePublisher::ReadingsChanged(const ModuleDriver& module) {
    if (m_client.Connected()) {
        PublishReadings(Entry(module), false);
    }
}

void StatePublisher::CommandFinished(const ModuleDriver& module, const CommandOutcome& outcome) {
    m_client.Publish(Entry(module).topics.Result(),
                     ResultJson(outcome, std::chrono::system_clock::now()), false);
}

void StatePublisher::PublishRetained(const std::vector<RetainedMessage>& messages) {
    for (const RetainedMessage& message : messages) {
        m_client.Publish(message.topic, message.payload, true);
    }
}

StatePublisher::Published& StatePublisher::Entry(const ModuleDriver& module) {
    return m_published[module.Index()];
}

// Each input and counter whose value differs from what the broker holds (all known ones when
// `all`), then the whole state. Nothing before the first answered poll.
void StatePublisher::PublishReadings(Published& entry, bool all) {
    const ModuleReadings& readings = entry.module->Readings();
    if (readings.time == std::chrono::system_clock::time_point{}) {
        return;
    }
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        const std::size_t slot = static_cast<std::size_t>(channel - zr715::kFirstChannel);
        const zr715::ChannelReading& now = readings.channels[slot];
        const zr715::ChannelReading& held = entry.readings.channels[slot];
        if (now.input && (all || now.input != held.input)) {
            m_client.Publish(entry.topics.Input(channel),
                             *now.input ? zr715::kInputOnWord : zr715::kInputOffWord, true);
        }
        if (now.counter && (all || now.counter != held.counter)) {
            m_client.Publish(entry.topics.Counter(channel), now.counter->text, true);
        }
    }
    m_client.Publish(entry.topics.State(), StateJson(readings), true);
    entry.readings = readings;
}

}  // namespace zr715bridge
