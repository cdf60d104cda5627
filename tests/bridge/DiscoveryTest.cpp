// SPDX-License-Identifier: MIT
#include "bridge/discovery/Discovery.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "QuorvelVersion.h"

namespace {

using Json = nlohmann::json;

// Builds the one-module setup that the entry and bridge tests start from. Its values show up in
// the expected strings: discovery prefix ha opens each topic, client id hall-a and module press-3
// join into the node id zr715_hall-a_press-3, and broker prefix plant/zr715 opens the state and
// command topics. Changing one here means changing those strings too.
zr715bridge::BridgeConfig Config() {
    zr715bridge::BridgeConfig config;
    config.broker.clientId = "hall-a";
    config.broker.prefix = "plant/zr715";
    config.discovery.enabled = true;
    config.discovery.prefix = "ha";
    zr715bridge::ModuleSettings press;
    press.name = "press-3";
    // The arrays count from zero, so index 2 is channel 3. The input takes this name as it is,
    // while the counter, total and reset button add words to it. Channels left unnamed fall back
    // to texts such as Input 1.
    press.channelNames[2] = "Press cycles";
    press.outputNames[2] = "Horn";
    config.modules.push_back(press);
    return config;
}

// Topic to configuration, for one module's entries.
std::map<std::string, Json> Entries(const zr715bridge::BridgeConfig& config) {
    std::map<std::string, Json> entries;
    // Needs at least one module in config, as only modules[0] is asked for its messages. The
    // status topic passed here comes back as availability[0] in each entry.
    for (const auto& message :
         zr715bridge::ModuleDiscoveryMessages(config, config.modules[0], "plant/zr715/bridge/s")) {
        // parse throws on a payload that is not JSON, which fails the calling test. emplace keeps
        // the first of two messages with the same topic, so a repeated topic leaves the map one
        // short and the entry count shows it.
        entries.emplace(message.topic, Json::parse(message.payload));
    }
    return entries;
}

TEST(DiscoveryTest, EachChannelHasInputCounterTotalOutputAndResetButtonOnTheModulesDevice) {
    const zr715bridge::BridgeConfig config = Config();
    const std::map<std::string, Json> entries = Entries(config);
    // Eight channels with five entities each make 40, and the module's connectivity sensor is the
    // 41st.
    EXPECT_EQ(entries.size(), 41u);
    const struct {
        std::string topic;
        const char* name;
        const char* key;
        const char* value;  // of that key
    } kCases[] = {
        {"ha/binary_sensor/zr715_hall-a_press-3/input_1/config", "Input 1", "state_topic",
         "plant/zr715/press-3/input/1"},
        {"ha/sensor/zr715_hall-a_press-3/counter_8/config", "Counter 8", "unit_of_measurement",
         "pulses"},
        {"ha/sensor/zr715_hall-a_press-3/counter_8/config", "Counter 8", "state_class",
         "total_increasing"},
        {"ha/sensor/zr715_hall-a_press-3/total_2/config", "Total 2", "state_topic",
         "plant/zr715/press-3/total/2"},
        {"ha/sensor/zr715_hall-a_press-3/total_2/config", "Total 2", "unit_of_measurement",
         "pulses"},
        {"ha/sensor/zr715_hall-a_press-3/total_2/config", "Total 2", "state_class",
         "total_increasing"},
        {"ha/switch/zr715_hall-a_press-3/output_4/config", "Output 4", "command_topic",
         "plant/zr715/press-3/output/4/set"},
        {"ha/button/zr715_hall-a_press-3/reset_counter_5/config", "Counter 5 reset",
         "command_topic", "plant/zr715/press-3/counter/5/reset"},
        // Channel 3's input has a name of its own, and so has output 3: neither lends it to the
        // other.
        {"ha/binary_sensor/zr715_hall-a_press-3/input_3/config", "Press cycles", "state_topic",
         "plant/zr715/press-3/input/3"},
        {"ha/sensor/zr715_hall-a_press-3/counter_3/config", "Press cycles counter", "state_topic",
         "plant/zr715/press-3/counter/3"},
        {"ha/sensor/zr715_hall-a_press-3/total_3/config", "Press cycles total", "state_topic",
         "plant/zr715/press-3/total/3"},
        {"ha/button/zr715_hall-a_press-3/reset_counter_3/config", "Press cycles counter reset",
         "payload_press", "PRESS"},
        {"ha/switch/zr715_hall-a_press-3/output_3/config", "Horn", "command_topic",
         "plant/zr715/press-3/output/3/set"},
        // The module's own link, from its status topic.
        {"ha/binary_sensor/zr715_hall-a_press-3/connectivity/config", "Connection", "state_topic",
         "plant/zr715/press-3/status"},
        {"ha/binary_sensor/zr715_hall-a_press-3/connectivity/config", "Connection", "device_class",
         "connectivity"},
        {"ha/binary_sensor/zr715_hall-a_press-3/connectivity/config", "Connection",
         "entity_category", "diagnostic"},
        {"ha/binary_sensor/zr715_hall-a_press-3/connectivity/config", "Connection", "payload_on",
         "online"},
        {"ha/binary_sensor/zr715_hall-a_press-3/connectivity/config", "Connection", "payload_off",
         "offline"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.topic);
        ASSERT_TRUE(entries.contains(c.topic));
        const Json& entry = entries.at(c.topic);
        EXPECT_EQ(entry["name"], c.name);
        EXPECT_EQ(entry[c.key], c.value);
    }
    // Home Assistant tells entities apart by unique_id and ignores a second one with the same id.
    // The set folds duplicates together, so its size equals the number of entries only if no two
    // share an id.
    std::set<std::string> uniqueIds;
    for (const auto& [topic, entry] : entries) {
        SCOPED_TRACE(topic);
        uniqueIds.insert(entry["unique_id"].get<std::string>());
        // The shared identifier is what makes Home Assistant put these entities under one device.
        EXPECT_EQ(entry["device"]["identifiers"], Json::array({"zr715_hall-a_press-3"}));
        EXPECT_EQ(entry["device"]["name"], "press-3");
        EXPECT_EQ(entry["device"]["manufacturer"], "Quorvel");
        // Has to equal the identifier in the bridge's own entry, zr715_ plus the client id, or the
        // module's device would not be linked to the bridge's.
        EXPECT_EQ(entry["device"]["via_device"], "zr715_hall-a");
        EXPECT_EQ(entry["origin"]["name"], "zr715-bridge");
        EXPECT_EQ(entry["origin"]["sw_version"], quorvel::kVersion);
        EXPECT_EQ(entry["availability"][0]["topic"], "plant/zr715/bridge/s");
    }
    EXPECT_EQ(uniqueIds.size(), entries.size());
}

// Every entity but the module's connection is there only while the module answers; the connection
// shows when it does not, and only the bridge can say that.
TEST(DiscoveryTest, ModuleEntitiesAreAvailableWithTheModuleItsConnectionWithTheBridge) {
    int connections = 0;
    // The map is returned by value and holds parsed copies, so it lives through the loop and does
    // not depend on the temporary Config it was built from.
    for (const auto& [topic, entry] : Entries(Config())) {
        SCOPED_TRACE(topic);
        const bool connection = topic.ends_with("/connectivity/config");
        connections += connection ? 1 : 0;
        EXPECT_EQ(entry["availability"].size(), connection ? 1u : 2u);
        if (!connection) {
            EXPECT_EQ(entry["availability"][1]["topic"], "plant/zr715/press-3/status");
        }
    }
    EXPECT_EQ(connections, 1);
}

TEST(DiscoveryTest, BridgeIsADeviceOfItsOwnNamedOnce) {
    const struct {
        const char* clientId;
        const char* deviceName;
    } kCases[] = {
        {"hall-a", "zr715-bridge hall-a"},
        // The default client id, zr715-bridge-<host>, already says what it is.
        {"zr715-bridge-gateway", "zr715-bridge-gateway"},
        {"zr715-bridge", "zr715-bridge"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clientId);
        zr715bridge::BridgeConfig config = Config();
        config.broker.clientId = c.clientId;
        const auto messages = zr715bridge::BridgeDiscoveryMessages(config, "plant/zr715/bridge/s");
        // messages[0] is read below, so an empty result has to end the test here.
        ASSERT_EQ(messages.size(), 1u);
        const std::string node = std::string("zr715_") + c.clientId;
        EXPECT_EQ(messages[0].topic, "ha/binary_sensor/" + node + "/connectivity/config");
        const Json entry = Json::parse(messages[0].payload);
        EXPECT_EQ(entry["state_topic"], "plant/zr715/bridge/s");
        EXPECT_EQ(entry["device_class"], "connectivity");
        EXPECT_EQ(entry["entity_category"], "diagnostic");
        EXPECT_EQ(entry["device"]["identifiers"], Json::array({node}));
        EXPECT_EQ(entry["device"]["name"], c.deviceName);
        EXPECT_EQ(entry["device"]["manufacturer"], "Quorvel");
        EXPECT_EQ(entry["device"]["sw_version"], quorvel::kVersion);
        // The modules' via_device points to this device, which itself names no parent.
        EXPECT_FALSE(entry["device"].contains("via_device"));
    }
}

// An entry's topic is prefix/component/node/object/config, so ha/button/n/o/config gives n. The
// refused topics lack the node segment, go on after config, end in something else or start with
// another prefix. The hab row shows that the prefix has to match a whole segment and not just its
// first letters.
TEST(DiscoveryTest, NodeIdIsReadOnlyFromADiscoveryEntrysTopic) {
    const struct {
        const char* topic;
        const char* node;  // nullptr: not an entry
    } kCases[] = {
        {"ha/sensor/zr715_a_m/counter_1/config", "zr715_a_m"},
        {"ha/button/n/o/config", "n"},
        {"ha/sensor/o/config", nullptr},
        {"ha/sensor/n/o/config/x", nullptr},
        {"ha/sensor/n/o/state", nullptr},
        {"hb/sensor/n/o/config", nullptr},
        {"hab/sensor/n/o/config", nullptr},
        {"ha/status", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.topic);
        const auto node = zr715bridge::DiscoveryNodeId("ha", c.topic);
        // Once this holds, a node that was found also has a non-null expected text, so the
        // comparison below does not read nullptr.
        ASSERT_EQ(node.has_value(), c.node != nullptr);
        if (node) {
            EXPECT_EQ(*node, c.node);
        }
    }
}

}  // namespace
