// SPDX-License-Identifier: MIT
#include "bridge/discovery/DiscoverySweep.h"

#include <nlohmann/json.hpp>

#include "bridge/config/NameRules.h"
#include "bridge/discovery/Discovery.h"

namespace zr715bridge {

// Clears this bridge's retained discovery entries that are no longer wanted. Request notes what to
// keep, Begin has the client glance at the entries, and Retained publishes an empty message over
// stale ones until Acknowledged sees the id Glance returned. m_wanted outlives a lost connection,
// so Connected starts an unfinished sweep again. m_filter is built from m_prefix, so the class
// must declare m_prefix first.
DiscoverySweep::DiscoverySweep(std::string discoveryPrefix, std::string_view clientId,
                               MqttClient& client)
    : m_prefix(std::move(discoveryPrefix)),
      m_filter(m_prefix + "/+/+/+/config"),
      m_bridgeNode(BridgeNodeId(clientId)),
      m_client(client) {}

void DiscoverySweep::Request(std::set<std::string> kept, bool keepBridge) {
    m_kept = std::move(kept);
    m_keepBridge = keepBridge;
    m_wanted = true;
    if (m_client.Connected()) {
        Begin();
    }
}

void DiscoverySweep::Connected() {
    m_unsubscription = 0;
    if (m_wanted) {
        Begin();
    }
}

void DiscoverySweep::Retained(const ArrivedMessage& message) {
    if (m_unsubscription != 0 && IsStale(message)) {
        m_client.Publish(message.topic, "", true);
    }
}

void DiscoverySweep::Acknowledged(int id) {
    // Zero stands for no sweep under way; without the first test an id of 0 would match it and
    // drop a request still waiting.
    if (id != 0 && id == m_unsubscription) {
        m_unsubscription = 0;
        m_wanted = false;
    }
}

void DiscoverySweep::Begin() {
    m_unsubscription = m_client.Glance(m_filter);
}

bool DiscoverySweep::IsStale(const ArrivedMessage& message) const {
    const std::optional<std::string_view> node = DiscoveryNodeId(m_prefix, message.topic);
    if (!node || !node->starts_with(m_bridgeNode) || message.size != message.payload.size()) {
        return false;
    }
    // With m_bridgeNode "zr715_a", node "zr715_a_pump" leaves "_pump", hence module "pump";
    // "zr715_ab" leaves "b" and fails the '_' test.
    const std::string_view rest = node->substr(m_bridgeNode.size());
    const bool bridge = rest.empty();
    const std::string_view module = rest.substr(rest.empty() ? 0 : 1);
    if (bridge ? m_keepBridge
               : !rest.starts_with('_') || ModuleNameProblem(module) ||
                     m_kept.contains(std::string(module))) {
        return false;
    }
    // The node id alone could be another bridge's whose client id goes on with '_'.
    const nlohmann::json config = nlohmann::json::parse(message.payload, nullptr, false);
    // With exceptions off, broken JSON parses to a discarded value, which is no object, so such an
    // entry stays.
    if (!config.is_object() || !config.contains("device") || !config["device"].is_object()) {
        return false;
    }
    // For client id "a", the entry of bridge "a_b" looks like module "b", but it names no
    // via_device "zr715_a" and so stays.
    const nlohmann::json& device = config["device"];
    return bridge ? device.value("identifiers", nlohmann::json()) ==
                        nlohmann::json::array({m_bridgeNode})
                  : device.value("via_device", std::string()) == m_bridgeNode;
}

}  // namespace zr715bridge
