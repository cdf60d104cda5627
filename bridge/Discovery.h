// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr715bridge {

struct RetainedMessage {
    std::string topic;
    std::string payload;
};

// Home Assistant MQTT discovery for one module: a binary sensor per input, a sensor per
// counter and a switch per output, grouped under one device. Each is available only while
// both the module and the bridge that serves it are online.
std::vector<RetainedMessage> DiscoveryMessages(std::string_view discoveryPrefix,
                                               std::string_view topicPrefix,
                                               std::string_view module,
                                               std::string_view bridgeStatusTopic);

}  // namespace zr715bridge
