// SPDX-License-Identifier: MIT
#include "bridge/mqtt/ServedRecord.h"

#include "bridge/config/NameRules.h"
#include "bridge/mqtt/TopicNames.h"

namespace zr715bridge {

ServedRecord::ServedRecord(std::string prefix, std::string clientId, MqttClient& client)
    : m_prefix(std::move(prefix)), m_clientId(std::move(clientId)), m_client(client) {}

void ServedRecord::Connected() {
    // A connection lost while reading: what came may be part of it only.
    m_ours.clear();
    m_others.clear();
    // Stays 0 once a reading has completed, which makes Retained and Acknowledged ignore what
    // follows; a connection lost before that starts the reading over.
    m_unsubscription = m_read ? 0 : m_client.Glance(ServedModulesFilter(m_prefix));
}

void ServedRecord::Retained(const ArrivedMessage& message) {
    if (m_unsubscription == 0) {
        return;
    }
    std::optional<ServedModule> entry = ParseServedModuleTopic(m_prefix, message.topic);
    if (!entry || ModuleNameProblem(entry->module)) {
        return;
    }
    (entry->clientId == m_clientId ? m_ours : m_others).insert(std::move(entry->module));
}

std::optional<ServedBefore> ServedRecord::Acknowledged(int id) {
    // 0 means that no reading is under way, so an id of 0 must not match it.
    if (id == 0 || id != m_unsubscription) {
        return std::nullopt;
    }
    m_unsubscription = 0;
    m_read = true;
    ServedBefore before;
    // Modules found under other client ids alone are dropped: ours {a, b} and others {b, c} give
    // alone {a} and moved {b}.
    for (const std::string& module : m_ours) {
        (m_others.contains(module) ? before.moved : before.alone).insert(module);
    }
    m_ours.clear();
    m_others.clear();
    return before;
}

}  // namespace zr715bridge
