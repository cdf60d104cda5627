// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <set>
#include <string>

#include "bridge/mqtt/MqttClient.h"

namespace zr715bridge {

// The modules a bridge served before it started.
struct ServedBefore {
    std::set<std::string> alone;  // by this bridge alone
    std::set<std::string> moved;  // another bridge (another client id) has an entry for them too
};

// Which modules this bridge served before it started, as far as the broker kept it: every
// served module has a retained ServedModuleTopic under this bridge's client id (StatePublisher
// keeps them), read once, at the first broker connection. One that another bridge has an entry
// for may have moved there, and its topics are that bridge's now.
class ServedRecord {
  public:
    ServedRecord(std::string prefix, std::string clientId, MqttClient& client);

    // The broker accepted a (new) connection: the record is read, unless it has been already.
    void Connected();
    // A retained message from the broker; looked at while the record is read.
    void Retained(const ArrivedMessage& message);
    // When the unsubscription `id` is the reading's, every entry has come: the modules this
    // bridge served before, once. Else nullopt.
    std::optional<ServedBefore> Acknowledged(int id);

  private:
    const std::string m_prefix;
    const std::string m_clientId;
    MqttClient& m_client;
    std::set<std::string> m_ours;
    std::set<std::string> m_others;
    bool m_read = false;
    int m_unsubscription = 0;  // the reading under way's; 0: none
};

}  // namespace zr715bridge
