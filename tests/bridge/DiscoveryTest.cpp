// SPDX-License-Identifier: MIT
#include "bridge/Discovery.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "QuorvelVersion.h"

namespace {

using Json = nlohmann::json;

zr715bridge::BridgeConfig Config() {
    zr715bridge::BridgeConfig config;
    config.broker.clientId = "hall-a";
    config.broker.prefix = "plant/zr715";
    config.discovery.enabled = true;
    config.discovery.prefix = "ha";
    zr715bridge::ModuleSettings press;
    press.name = "press-3";
    press.channelNames[2] = "Press cycles";
    config.modules.push_back(press);
    return config;
}

// Topic to configuration, for one module's entries.
std::map<std::string, Json> Entries(const zr715bridge::BridgeConfig& config) {
    std::map<std::string, Json> entries;
    for (const auto& message :
         zr715bridge::ModuleDiscoveryMessages(config, config.modules[0], "plant/zr715/bridge/s")) {
        entries.emplace(message.topic, Json::parse(message.payload));
    }
    return entries;
}

TEST(DiscoveryTest, EachChannelHasInputCounterTotalOutputAndResetButtonOnTheModulesDevice) {
    const zr715bridge::BridgeConfig config = Config();
    const std::map<std::string, Json> entries = Entries(config);
    EXPECT_EQ(entries.size(), 40u);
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
        {"ha/sensor/zr715_hall-a_press-3/total_3/config", "Press cycles total", "state_topic",
         "plant/zr715/press-3/total/3"},
        {"ha/switch/zr715_hall-a_press-3/output_4/config", "Output 4", "command_topic",
         "plant/zr715/press-3/output/4/set"},
        {"ha/button/zr715_hall-a_press-3/reset_counter_5/config", "Reset counter 5",
         "command_topic", "plant/zr715/press-3/counter/5/reset"},
        // Channel 3 has a name of its own.
        {"ha/sensor/zr715_hall-a_press-3/counter_3/config", "Press cycles counter", "state_topic",
         "plant/zr715/press-3/counter/3"},
        {"ha/button/zr715_hall-a_press-3/reset_counter_3/config", "Press cycles counter reset",
         "payload_press", "PRESS"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.topic);
        ASSERT_TRUE(entries.contains(c.topic));
        const Json& entry = entries.at(c.topic);
        EXPECT_EQ(entry["name"], c.name);
        EXPECT_EQ(entry[c.key], c.value);
    }
    std::set<std::string> uniqueIds;
    for (const auto& [topic, entry] : entries) {
        SCOPED_TRACE(topic);
        uniqueIds.insert(entry["unique_id"].get<std::string>());
        EXPECT_EQ(entry["device"]["identifiers"], Json::array({"zr715_hall-a_press-3"}));
        EXPECT_EQ(entry["device"]["via_device"], "zr715_hall-a");
        EXPECT_EQ(entry["origin"]["name"], "zr715-bridge");
        EXPECT_EQ(entry["origin"]["sw_version"], quorvel::kVersion);
        EXPECT_EQ(entry["availability"][0]["topic"], "plant/zr715/bridge/s");
        EXPECT_EQ(entry["availability"][1]["topic"], "plant/zr715/press-3/status");
    }
    EXPECT_EQ(uniqueIds.size(), entries.size());
}

TEST(DiscoveryTest, BridgeIsADeviceOfItsOwnWithItsVersion) {
    const zr715bridge::BridgeConfig config = Config();
    const auto messages = zr715bridge::BridgeDiscoveryMessages(config, "plant/zr715/bridge/s");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].topic, "ha/binary_sensor/zr715_hall-a/connectivity/config");
    const Json entry = Json::parse(messages[0].payload);
    EXPECT_EQ(entry["state_topic"], "plant/zr715/bridge/s");
    EXPECT_EQ(entry["device_class"], "connectivity");
    EXPECT_EQ(entry["device"]["identifiers"], Json::array({"zr715_hall-a"}));
    EXPECT_EQ(entry["device"]["sw_version"], quorvel::kVersion);
    EXPECT_FALSE(entry["device"].contains("via_device"));
}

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
        ASSERT_EQ(node.has_value(), c.node != nullptr);
        if (node) {
            EXPECT_EQ(*node, c.node);
        }
    }
}

}  // namespace
