// SPDX-License-Identifier: MIT
#include "bridge/discovery/Discovery.h"

#include <array>
#include <nlohmann/json.hpp>

#include "QuorvelVersion.h"
#include "bridge/mqtt/TopicNames.h"
#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"

namespace zr715bridge {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kIdStem = "zr715_";
constexpr std::string_view kModel = "ZR715";
constexpr std::string_view kProgram = "zr715-bridge";
// Who made what Home Assistant shows: the bridge is ours, and the protocol never says who made a
// module, so its device is named for what it is known as here, the ZR715 of this program.
constexpr std::string_view kManufacturer = "Quorvel";
constexpr std::string_view kConnectivityId = "connectivity";
constexpr std::string_view kConfigLevel = "config";
// What a counter counts: pulses on its input.
constexpr std::string_view kCounterUnit = "pulses";
// What a button sends; the bridge resets on any payload.
constexpr std::string_view kPressPayload = "PRESS";

enum class Entity { Input, Counter, Total, Output, ResetButton };

// Every name reads the same way: what the plant calls the channel or output, else the kind and its
// number; then the action, if any. "Press cycles counter reset", "Counter 3 reset".
struct EntityKind {
    Entity entity;
    std::string_view component;  // Home Assistant's name for the kind of entity
    std::string_view label;      // "<label> <n>" names an unnamed channel or output
    std::string_view named;      // "<name> <named>" a named one; empty: the name alone
    std::string_view action;     // after either; empty: none
    std::string_view idPart;
};

constexpr std::array<EntityKind, 5> kEntities{{
    {Entity::Input, "binary_sensor", "Input", "", "", "input"},
    {Entity::Counter, "sensor", "Counter", "counter", "", "counter"},
    {Entity::Total, "sensor", "Total", "total", "", "total"},
    {Entity::Output, "switch", "Output", "", "", "output"},
    {Entity::ResetButton, "button", "Counter", "counter", "reset", "reset_counter"},
}};

Json Origin() {
    return {{"name", kProgram}, {"sw_version", quorvel::kVersion}};
}

std::string ConfigTopic(const BridgeConfig& config, std::string_view component,
                        std::string_view nodeId, std::string_view objectId) {
    return config.discovery.prefix + '/' + std::string(component) + '/' + std::string(nodeId) +
           '/' + std::string(objectId) + '/' + std::string(kConfigLevel);
}

// `words` with `more` after a space, when there is more.
std::string Then(std::string words, std::string_view more) {
    return more.empty() ? words : words + ' ' + std::string(more);
}

std::string EntityName(const EntityKind& kind, int channel, const ModuleSettings& module) {
    const std::size_t slot = static_cast<std::size_t>(channel - zr715::kFirstChannel);
    // An output drives something of its own, not what the input of its number counts.
    const std::optional<std::string>& named =
        kind.entity == Entity::Output ? module.outputNames[slot] : module.channelNames[slot];
    return Then(
        named ? Then(*named, kind.named) : std::string(kind.label) + ' ' + std::to_string(channel),
        kind.action);
}

Json EntityConfig(const EntityKind& kind, int channel, const ModuleTopics& topics,
                  const Json& device, const std::string& nodeId, const ModuleSettings& module,
                  std::string_view bridgeStatusTopic) {
    Json config = {
        {"name", EntityName(kind, channel, module)},
        {"unique_id", nodeId + '_' + std::string(kind.idPart) + '_' + std::to_string(channel)},
        {"availability",
         Json::array({{{"topic", bridgeStatusTopic}}, {{"topic", topics.Status()}}})},
        {"availability_mode", "all"},
        {"payload_available", kOnline},
        {"payload_not_available", kOffline},
        {"device", device},
        {"origin", Origin()},
    };
    switch (kind.entity) {
        case Entity::Input:
            config["state_topic"] = topics.Input(channel);
            config["payload_on"] = zr715::kInputOnWord;
            config["payload_off"] = zr715::kInputOffWord;
            break;
        case Entity::Counter:
            config["state_topic"] = topics.Counter(channel);
            config["unit_of_measurement"] = kCounterUnit;
            // A cleared counter starts again from zero, which this state class expects.
            config["state_class"] = "total_increasing";
            break;
        case Entity::Total:
            // Goes on growing over module restarts and clears: one meter cycle for good.
            config["state_topic"] = topics.Total(channel);
            config["unit_of_measurement"] = kCounterUnit;
            config["state_class"] = "total_increasing";
            break;
        case Entity::Output:
            // The module cannot be asked for an output's state: the switch shows what it sent.
            config["command_topic"] = topics.OutputSet(channel);
            config["payload_on"] = zr715::kInputOnWord;
            config["payload_off"] = zr715::kInputOffWord;
            config["optimistic"] = true;
            break;
        case Entity::ResetButton:
            config["command_topic"] = topics.CounterReset(channel);
            config["payload_press"] = kPressPayload;
            break;
    }
    return config;
}

// Whether the bridge reaches the module, from the module's status topic. Available with the bridge
// alone: a module's status is only true while the bridge that sets it is online.
Json ModuleConnectivity(const ModuleTopics& topics, const Json& device, const std::string& nodeId,
                        std::string_view bridgeStatusTopic) {
    return {
        {"name", "Connection"},
        {"unique_id", nodeId + '_' + std::string(kConnectivityId)},
        {"state_topic", topics.Status()},
        {"payload_on", kOnline},
        {"payload_off", kOffline},
        {"device_class", "connectivity"},
        {"entity_category", "diagnostic"},
        {"availability", Json::array({{{"topic", bridgeStatusTopic}}})},
        {"payload_available", kOnline},
        {"payload_not_available", kOffline},
        {"device", device},
        {"origin", Origin()},
    };
}

// "zr715-bridge <client id>", but the default client id, "zr715-bridge-<host>", says that already.
std::string BridgeDeviceName(const std::string& clientId) {
    return clientId.starts_with(kProgram) ? clientId : std::string(kProgram) + ' ' + clientId;
}

}  // namespace

std::string BridgeNodeId(std::string_view clientId) {
    return std::string(kIdStem) + std::string(clientId);
}

std::string ModuleNodeId(std::string_view clientId, std::string_view module) {
    return BridgeNodeId(clientId) + '_' + std::string(module);
}

std::vector<RetainedMessage> BridgeDiscoveryMessages(const BridgeConfig& config,
                                                     std::string_view bridgeStatusTopic) {
    const std::string nodeId = BridgeNodeId(config.broker.clientId);
    const Json entity = {
        {"name", "Broker connection"},
        {"unique_id", nodeId + '_' + std::string(kConnectivityId)},
        {"state_topic", bridgeStatusTopic},
        {"payload_on", kOnline},
        {"payload_off", kOffline},
        {"device_class", "connectivity"},
        {"entity_category", "diagnostic"},
        {"device",
         {{"identifiers", Json::array({nodeId})},
          {"name", BridgeDeviceName(config.broker.clientId)},
          {"manufacturer", kManufacturer},
          {"model", kProgram},
          {"sw_version", quorvel::kVersion}}},
        {"origin", Origin()},
    };
    return {{ConfigTopic(config, "binary_sensor", nodeId, kConnectivityId), entity.dump()}};
}

std::vector<RetainedMessage> ModuleDiscoveryMessages(const BridgeConfig& config,
                                                     const ModuleSettings& module,
                                                     std::string_view bridgeStatusTopic) {
    const ModuleTopics topics(config.broker.prefix, module.name);
    const std::string nodeId = ModuleNodeId(config.broker.clientId, module.name);
    const Json device = {{"identifiers", Json::array({nodeId})},
                         {"name", module.name},
                         {"manufacturer", kManufacturer},
                         {"model", kModel},
                         {"via_device", BridgeNodeId(config.broker.clientId)}};
    // First, so that it is there before the entities whose availability it explains.
    std::vector<RetainedMessage> messages{
        {ConfigTopic(config, "binary_sensor", nodeId, kConnectivityId),
         ModuleConnectivity(topics, device, nodeId, bridgeStatusTopic).dump()}};
    for (const EntityKind& kind : kEntities) {
        for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
            messages.push_back(
                {ConfigTopic(config, kind.component, nodeId,
                             std::string(kind.idPart) + '_' + std::to_string(channel)),
                 EntityConfig(kind, channel, topics, device, nodeId, module, bridgeStatusTopic)
                     .dump()});
        }
    }
    return messages;
}

std::optional<std::string_view> DiscoveryNodeId(std::string_view discoveryPrefix,
                                                std::string_view topic) {
    if (!topic.starts_with(discoveryPrefix) || topic.substr(discoveryPrefix.size(), 1) != "/") {
        return std::nullopt;
    }
    std::string_view rest = topic.substr(discoveryPrefix.size() + 1);
    std::array<std::string_view, 4> levels;  // component, node id, object id, "config"
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::size_t slash = rest.find('/');
        if ((slash == std::string_view::npos) != (i + 1 == levels.size())) {
            return std::nullopt;
        }
        levels[i] = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    if (levels[3] != kConfigLevel) {
        return std::nullopt;
    }
    return levels[1];
}

}  // namespace zr715bridge
