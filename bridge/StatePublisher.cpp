// SPDX-License-Identifier: MIT
#include "bridge/StatePublisher.h"

#include "bridge/Discovery.h"
#include "bridge/Payloads.h"
#include "link/ChannelWords.h"

namespace zr715bridge {

// Mirrors what the modules report onto MQTT topics, keeping for each module index a record of its
// topics and the readings last sent. Add and Remove maintain these records, and the other calls
// find them by the module's index, so a module must be added before anything is published for it.
// PublishAll and PublishModule send a module's status and every known reading, while
// ReadingsChanged sends only differences from the record. Both routes end in PublishReadings,
// which stores what it sent as the next basis for comparison.
StatePublisher::StatePublisher(const BridgeConfig& config, MqttClient& client)
    : m_config(config), m_client(client) {}

void StatePublisher::Add(const ModuleDriver& module) {
    // Indices may leave gaps, which become empty entries that the loops below skip. Adding index 3
    // to an empty list gives four entries, three of them empty.
    if (module.Index() >= m_published.size()) {
        m_published.resize(module.Index() + 1);
    }
    // The readings start out empty, so each channel's first known value counts as a change. Only a
    // pointer to the module is kept: it must stay alive until Remove.
    m_published[module.Index()] =
        Published{&module, ModuleTopics(m_config.broker.prefix, module.Settings().name), {}};
}

void StatePublisher::Remove(const ModuleDriver& module, bool clear) {
    const ModuleTopics& topics = Entry(module).topics;
    if (clear) {
        std::vector<std::string> retained{topics.Status(), topics.State()};
        // Two topics per channel join the two above: 18 for channels 1 to 8.
        for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
            retained.push_back(topics.Input(channel));
            retained.push_back(topics.Counter(channel));
        }
        for (std::string& topic : retained) {
            if (m_client.Connected()) {
                m_client.Publish(topic, "", true);
            }
            // Queued even if just published, so that the clearing goes out again with the next
            // PublishAll. The move comes after Publish, which still reads the topic.
            m_toClear.push_back(std::move(topic));
        }
    }
    // This comes last because `topics` refers into the entry.
    m_published[module.Index()].reset();
}

void StatePublisher::PublishAll(const std::string& bridgeStatus) {
    if (m_config.discovery.enabled) {
        PublishRetained(BridgeDiscoveryMessages(m_config, bridgeStatus));
    }
    // An empty retained message makes the broker forget the topic; a module of the same name
    // added again since is published after this and stays.
    for (const std::string& topic : m_toClear) {
        m_client.Publish(topic, "", true);
    }
    m_toClear.clear();
    for (std::optional<Published>& entry : m_published) {
        if (entry) {
            PublishEntry(*entry, bridgeStatus);
        }
    }
}

void StatePublisher::PublishModule(const ModuleDriver& module, const std::string& bridgeStatus) {
    // Without a connection nothing is sent or recorded; the PublishAll after the next connect
    // covers this module too.
    if (m_client.Connected()) {
        PublishEntry(Entry(module), bridgeStatus);
    }
}

void StatePublisher::PublishEntry(Published& entry, const std::string& bridgeStatus) {
    if (m_config.discovery.enabled) {
        PublishRetained(ModuleDiscoveryMessages(m_config, entry.module->Settings(), bridgeStatus));
    }
    m_client.Publish(entry.topics.Status(), entry.module->Online() ? kOnline : kOffline, true);
    PublishReadings(entry, true);
}

void StatePublisher::PublishAllOffline() {
    for (const std::optional<Published>& entry : m_published) {
        if (entry) {
            m_client.Publish(entry->topics.Status(), kOffline, true);
        }
    }
}

std::vector<std::string> StatePublisher::CommandFilters() const {
    std::vector<std::string> filters;
    for (const std::optional<Published>& entry : m_published) {
        if (entry) {
            // The returned vector lives as long as the loop, so its strings can be moved out.
            for (std::string& filter : CommandFilters(entry->topics)) {
                filters.push_back(std::move(filter));
            }
        }
    }
    return filters;
}

std::vector<std::string> StatePublisher::CommandFilters(const ModuleTopics& topics) {
    return {topics.OutputSetFilter(), topics.CounterResetFilter()};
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
    // Not retained: a client that subscribes later would otherwise take an old result for a new
    // one.
    m_client.Publish(Entry(module).topics.Result(),
                     ResultJson(outcome, std::chrono::system_clock::now()), false);
}

void StatePublisher::PublishRetained(const std::vector<RetainedMessage>& messages) {
    for (const RetainedMessage& message : messages) {
        m_client.Publish(message.topic, message.payload, true);
    }
}

StatePublisher::Published& StatePublisher::Entry(const ModuleDriver& module) {
    // The module must have been added and not removed since; nothing is checked here.
    return *m_published[module.Index()];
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
        // A channel without a value now is skipped, so its topic keeps the last one. A value where
        // none was held counts as changed.
        if (now.input && (all || now.input != held.input)) {
            m_client.Publish(entry.topics.Input(channel),
                             *now.input ? zr715::kInputOnWord : zr715::kInputOffWord, true);
        }
        if (now.counter && (all || now.counter != held.counter)) {
            m_client.Publish(entry.topics.Counter(channel), now.counter->text, true);
        }
    }
    m_client.Publish(entry.topics.State(), StateJson(readings), true);
    // Replaced only after the comparisons above. A channel without a value is now held as none, so
    // its next value is published even if it equals the earlier one.
    entry.readings = readings;
}

}  // namespace zr715bridge
