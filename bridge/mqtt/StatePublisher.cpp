// SPDX-License-Identifier: MIT
#include "bridge/mqtt/StatePublisher.h"

#include "bridge/discovery/Discovery.h"
#include "bridge/mqtt/Payloads.h"
#include "link/ChannelWords.h"

namespace zr715bridge {
namespace {

// More messages waiting than several passes send: the broker is behind.
constexpr std::size_t kBrokerBehind = 1000;
// Modules a pass of the loop publishes again in full: with discovery about 50 messages each, so
// that a republish goes about as fast as MqttClient sends and never makes a pass long.
constexpr std::size_t kRepublishedPerPass = 4;

}  // namespace

StatePublisher::StatePublisher(const BridgeConfig& config, MqttClient& client, TotalsBook& totals)
    : m_config(config), m_client(client), m_totals(totals) {}

void StatePublisher::Add(const ModuleDriver& module) {
    if (module.Index() >= m_published.size()) {
        m_published.resize(module.Index() + 1);
    }
    m_published[module.Index()] = Published{
        &module, ModuleTopics(m_config.broker.prefix, module.Settings().name), {}, {}, {}};
}

void StatePublisher::Remove(const ModuleDriver& module, bool clear) {
    if (clear) {
        Clear(module.Settings().name);
    }
    m_published[module.Index()].reset();
}

void StatePublisher::Clear(const std::string& module) {
    const ModuleTopics topics(m_config.broker.prefix, module);
    std::vector<std::string> retained{
        topics.Status(), topics.State(),
        ServedModuleTopic(m_config.broker.prefix, m_config.broker.clientId, module)};
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        retained.push_back(topics.Input(channel));
        retained.push_back(topics.Counter(channel));
        retained.push_back(topics.Total(channel));
    }
    for (std::string& topic : retained) {
        if (m_client.Connected()) {
            m_client.Publish(topic, "", true);
        }
        m_toClear.push_back(std::move(topic));
    }
}

void StatePublisher::RequestRepublish(bool restart) {
    if (restart || !m_republishFrom) {
        m_republishFrom = 0;
    }
}

void StatePublisher::RepublishSome(const std::string& bridgeStatus) {
    if (!m_republishFrom || !m_client.Connected()) {
        return;
    }
    std::size_t next = *m_republishFrom;
    if (next == 0) {
        if (m_config.discovery.enabled) {
            PublishRetained(BridgeDiscoveryMessages(m_config, bridgeStatus));
        }
        // An empty retained message makes the broker forget the topic; a module of the same name
        // added again since is published after this and stays.
        for (const std::string& topic : m_toClear) {
            m_client.Publish(topic, "", true);
        }
        m_toClear.clear();
    }
    for (std::size_t done = 0; next < m_published.size() && done < kRepublishedPerPass; ++next) {
        if (m_published[next]) {
            PublishEntry(*m_published[next], bridgeStatus);
            ++done;
        }
    }
    m_republishFrom = next < m_published.size() ? std::optional(next) : std::nullopt;
}

void StatePublisher::PublishModule(const ModuleDriver& module, const std::string& bridgeStatus) {
    if (m_client.Connected()) {
        PublishEntry(Entry(module), bridgeStatus);
    }
}

void StatePublisher::PublishEntry(Published& entry, const std::string& bridgeStatus) {
    if (m_config.discovery.enabled) {
        PublishRetained(ModuleDiscoveryMessages(m_config, entry.module->Settings(), bridgeStatus));
    }
    m_client.Publish(entry.topics.Status(), entry.module->Online() ? kOnline : kOffline, true);
    m_client.Publish(ServedModuleTopic(m_config.broker.prefix, m_config.broker.clientId,
                                       entry.module->Settings().name),
                     kServed, true);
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

// Only what the replies brought reaches the totals: a reading kept from before would count as a
// module that agrees with itself.
void StatePublisher::ReadingsArrived(const ModuleDriver& module, const FreshReadings& fresh) {
    m_totals.Take(module.Index(), fresh);
}

void StatePublisher::ReadingsChanged(const ModuleDriver& module) {
    if (m_client.Connected()) {
        PublishReadings(Entry(module), false);
    }
}

void StatePublisher::CommandFinished(const ModuleDriver& module, const CommandResult& outcome) {
    if (outcome.ok && outcome.command.kind == CommandKind::ResetCounter && outcome.reading) {
        m_totals.Cleared(module.Index(), outcome.reading->channel);
    }
    m_client.Publish(Entry(module).topics.Result(),
                     ResultJson(outcome, std::chrono::system_clock::now()), false);
}

void StatePublisher::PublishRetained(const std::vector<RetainedMessage>& messages) {
    for (const RetainedMessage& message : messages) {
        m_client.Publish(message.topic, message.payload, true);
    }
}

StatePublisher::Published& StatePublisher::Entry(const ModuleDriver& module) {
    return *m_published[module.Index()];
}

// Each input, counter and total whose value differs from what the broker holds (all known ones
// when `all`), then the whole state. Nothing before the first answered poll.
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
    PublishTotals(entry, all);
    m_client.Publish(entry.topics.State(), StateJson(readings), true);
    entry.readings = readings;
}

// A total is known once its counter has been read, in this run or one before. A total changes
// with its counter; sent as often, totals would add a third to what a plant of busy counters
// sends, and a broker that falls behind then holds back every module's state. So changed totals
// go at most every state interval (all of them after a broker connection), the same time that
// the state file may lag behind; the first ones one interval after the module's first poll,
// behind the burst of every module's first values. While the broker is behind they wait: they
// are the least urgent, and each would push the states further back.
void StatePublisher::PublishTotals(Published& entry, bool all) {
    const auto now = std::chrono::steady_clock::now();
    if (entry.totalsDue == std::chrono::steady_clock::time_point{}) {
        entry.totalsDue = now + m_config.state.interval;
    }
    if (!all && (now < entry.totalsDue || m_client.Waiting().Size() > kBrokerBehind)) {
        return;
    }
    bool published = false;
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        const CounterTotal& total = m_totals.Of(entry.module->Index(), channel);
        std::optional<std::uint64_t>& held =
            entry.totals[static_cast<std::size_t>(channel - zr715::kFirstChannel)];
        if (total.last && (all || held != total.count)) {
            m_client.Publish(entry.topics.Total(channel), std::to_string(total.count), true);
            held = total.count;
            published = true;
        }
    }
    if (published) {
        entry.totalsDue = now + m_config.state.interval;
    }
}

}  // namespace zr715bridge
