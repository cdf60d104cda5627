// SPDX-License-Identifier: MIT
#include "bridge/Discovery.h"

#include <array>
#include <nlohmann/json.hpp>

#include "bridge/NameRules.h"
#include "bridge/TopicNames.h"
#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"

namespace zr715bridge {
namespace {

using Json = nlohmann::ordered_json;

// Builds the Home Assistant discovery messages for one module by crossing a table of entity kinds
// with the module's channel numbers. Each pair gives one config topic and one JSON payload. The
// same node id goes into the topic, the unique id and the device identifier, which is what groups
// the entities under one device.
constexpr std::string_view kModel = "ZR715";

enum class Entity { Input, Counter, Output };

struct EntityKind {
    Entity entity;
    std::string_view component;  // Home Assistant's name for the kind of entity
    std::string_view label;      // shown before the channel number
    std::string_view idPart;
};

// The component and idPart end up in the discovery topic, and idPart in the unique id too.
// Changing one makes Home Assistant see a new entity, while the message retained under the old
// topic stays at the broker.
constexpr std::array<EntityKind, 3> kEntities{{
    {Entity::Input, "binary_sensor", "Input", "input"},
    {Entity::Counter, "sensor", "Counter", "counter"},
    {Entity::Output, "switch", "Output", "output"},
}};

// Discovery ids allow letters, digits, '-' and '_' only.
std::string IdText(std::string_view text) {
    std::string id(text);
    for (char& c : id) {
        // Replaced one for one, so the length stays the same: "home/zr" becomes "home_zr".
        if (!IsNameCharacter(c)) {
            c = '_';
        }
    }
    return id;
}

Json EntityConfig(const EntityKind& kind, int channel, const ModuleTopics& topics,
                  const std::string& nodeId, std::string_view module,
                  std::string_view bridgeStatusTopic) {
    const std::string number = std::to_string(channel);
    // Mode "all" needs both availability topics to say online, so losing either the bridge or the
    // module makes the entity unavailable. The ordered JSON type keeps the keys as written here.
    Json config = {
        {"name", std::string(kind.label) + ' ' + number},
        {"unique_id", nodeId + '_' + std::string(kind.idPart) + '_' + number},
        {"availability",
         Json::array({{{"topic", bridgeStatusTopic}}, {{"topic", topics.Status()}}})},
        {"availability_mode", "all"},
        {"payload_available", kOnline},
        {"payload_not_available", kOffline},
        {"device", {{"identifiers", Json::array({nodeId})}, {"name", module}, {"model", kModel}}},
    };
    switch (kind.entity) {
        case Entity::Input:
            config["state_topic"] = topics.Input(channel);
            config["payload_on"] = zr715::kInputOnWord;
            config["payload_off"] = zr715::kInputOffWord;
            break;
        case Entity::Counter:
            config["state_topic"] = topics.Counter(channel);
            // A cleared counter starts again from zero, which this state class expects.
            config["state_class"] = "total_increasing";
            break;
        case Entity::Output:
            // The module cannot be asked for an output's state: the switch shows what it sent.
            config["command_topic"] = topics.OutputSet(channel);
            // A switch sends the same words that an input reports.
            config["payload_on"] = zr715::kInputOnWord;
            config["payload_off"] = zr715::kInputOffWord;
            config["optimistic"] = true;
            break;
    }
    return config;
}

}  // namespace

std::vector<RetainedMessage> DiscoveryMessages(std::string_view discoveryPrefix,
                                               std::string_view topicPrefix,
                                               std::string_view module,
                                               std::string_view bridgeStatusTopic) {
    const ModuleTopics topics(topicPrefix, module);
    // The module name goes in unchanged, so it must already hold nothing but id characters; the
    // topic prefix may contain others, such as '/'.
    const std::string nodeId = IdText(topicPrefix) + '_' + std::string(module);
    std::vector<RetainedMessage> messages;
    for (const EntityKind& kind : kEntities) {
        for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
            // With prefixes "homeassistant" and "zr715", input 1 of module "hall" gets
            // "homeassistant/binary_sensor/zr715_hall/input_1/config".
            messages.push_back(
                {std::string(discoveryPrefix) + '/' + std::string(kind.component) + '/' + nodeId +
                     '/' + std::string(kind.idPart) + '_' + std::to_string(channel) + "/config",
                 EntityConfig(kind, channel, topics, nodeId, module, bridgeStatusTopic).dump()});
        }
    }
    return messages;
}

}  // namespace zr715bridge
