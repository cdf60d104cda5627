// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/config/BridgeConfig.h"

namespace zr715bridge {

struct RetainedMessage {
    std::string topic;
    std::string payload;
};

// Home Assistant MQTT discovery. The bridge is a device of its own, "zr715_<client id>", with a
// connectivity sensor that follows its status topic. Each module is a device
// "zr715_<client id>_<module>", reached through the bridge's (via_device), with a connectivity
// sensor that follows the module's status topic, and per channel a binary sensor for the input, a
// sensor for the counter and one for its total, a button that resets the counter and a switch for
// the output; each of these is available while both the module and the bridge are online. Names
// read "<name> counter" for a named channel, "Counter 3" else; outputs have names of their own.
// Every entry names its origin, zr715-bridge and its version.

std::string BridgeNodeId(std::string_view clientId);
std::string ModuleNodeId(std::string_view clientId, std::string_view module);

// The bridge's own device.
std::vector<RetainedMessage> BridgeDiscoveryMessages(const BridgeConfig& config,
                                                     std::string_view bridgeStatusTopic);
// One module's device and its entities.
std::vector<RetainedMessage> ModuleDiscoveryMessages(const BridgeConfig& config,
                                                     const ModuleSettings& module,
                                                     std::string_view bridgeStatusTopic);

// The node id of a discovery entry's topic, <prefix>/<component>/<node id>/<object id>/config;
// nullopt for any other topic.
std::optional<std::string_view> DiscoveryNodeId(std::string_view discoveryPrefix,
                                                std::string_view topic);

}  // namespace zr715bridge
