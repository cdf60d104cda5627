// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "bridge/mqtt/MqttClient.h"

namespace zr715bridge {

// Clears the retained discovery entries this bridge published for modules it no longer serves
// (and its own device's, once discovery is off), so that Home Assistant drops those devices. A
// module's entry is this bridge's when its node id is "zr715_<client id>_<module>" and its device
// names this bridge's device as via_device; the bridge's own when its node id and its device are
// "zr715_<client id>". Another bridge's entries (another client id) and anything else on the
// prefix stay as they are.
class DiscoverySweep {
  public:
    DiscoverySweep(std::string discoveryPrefix, std::string_view clientId, MqttClient& client);

    // Asks for a sweep that clears every entry of this bridge's but those of the modules in
    // `kept`, and but its own device's when `keepBridge`: at once when connected, else once
    // connected. One under way begins again.
    void Request(std::set<std::string> kept, bool keepBridge);
    // The broker accepted a (new) connection: a sweep asked for and not over yet begins.
    void Connected();
    // A retained message from the broker; looked at while a sweep is under way.
    void Retained(const ArrivedMessage& message);
    // The broker acknowledged the unsubscription `id`: when it is the sweep's, every entry the
    // broker held has come, and the sweep is over.
    void Acknowledged(int id);

  private:
    void Begin();
    bool IsStale(const ArrivedMessage& message) const;

    const std::string m_prefix;
    const std::string m_filter;      // <prefix>/+/+/+/config
    const std::string m_bridgeNode;  // zr715_<client id>
    MqttClient& m_client;
    std::set<std::string> m_kept;
    bool m_keepBridge = true;
    bool m_wanted = false;
    int m_unsubscription = 0;  // the sweep under way's; 0: none
};

}  // namespace zr715bridge
