// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bridge/config/ListenAddress.h"
#include "link/ProtocolConstants.h"

namespace zr715bridge {

inline constexpr std::uint16_t kDefaultBrokerPort = 1883;
inline constexpr char kDefaultBrokerHost[] = "127.0.0.1";
inline constexpr char kDefaultTopicPrefix[] = "zr715";
inline constexpr char kDefaultDiscoveryPrefix[] = "homeassistant";
inline constexpr char kClientIdStem[] = "zr715-bridge-";
inline constexpr std::chrono::milliseconds kDefaultPollInterval{1000};
inline constexpr std::chrono::seconds kDefaultStateInterval{10};
// Far above what any input counts, so that only a reading no counter could have reached is
// refused.
inline constexpr std::uint64_t kDefaultMaxPulsesPerSecond = 1'000'000;

struct BrokerSettings {
    std::string host = kDefaultBrokerHost;
    std::uint16_t port = kDefaultBrokerPort;
    std::string clientId;  // zr715-bridge-<host name> when the file names none
    std::optional<std::string> username;
    std::optional<std::string> password;  // read from password_file, never from the file itself
    std::optional<std::string> caFile;    // set: TLS to the broker
    // Both set, or neither: the bridge's own certificate and key, for brokers that ask for one.
    std::optional<std::string> certFile;
    std::optional<std::string> keyFile;
    std::string prefix = kDefaultTopicPrefix;

    bool operator==(const BrokerSettings&) const = default;
};

struct DiscoverySettings {
    bool enabled = false;
    std::string prefix = kDefaultDiscoveryPrefix;

    bool operator==(const DiscoverySettings&) const = default;
};

struct ModuleSettings {
    std::string name;  // letters, digits, '-' and '_'
    std::string address;
    std::uint16_t port = zr715::kDefaultPort;
    std::string password;  // read from password_file or password_env
    std::chrono::milliseconds interval = kDefaultPollInterval;
    std::chrono::milliseconds timeout = zr715::kReplyTimeLimit;
    // What the plant calls each channel, channel 1 first; for people, in Home Assistant.
    std::array<std::optional<std::string>, zr715::kChannelCount> channelNames;
    // Likewise for each output, output 1 first: what an output drives is not what its input counts.
    std::array<std::optional<std::string>, zr715::kChannelCount> outputNames;
    // Where the module's own line protocol is served to its other clients; none unless set.
    std::optional<ListenAddress> serve;

    bool operator==(const ModuleSettings&) const = default;
};

// Where and how often the counter totals are saved.
struct StateSettings {
    // From --state-dir or $STATE_DIRECTORY, not the file; none: the totals are not kept.
    std::optional<std::filesystem::path> directory;
    // Least time between two writes, and between two publications of a module's changed totals.
    std::chrono::seconds interval = kDefaultStateInterval;
};

// What a counter's total believes of its readings.
struct CounterSettings {
    // More pulses than this since the last reading are not taken until later readings agree.
    std::uint64_t maxPulsesPerSecond = kDefaultMaxPulsesPerSecond;

    bool operator==(const CounterSettings&) const = default;
};

struct BridgeConfig {
    BrokerSettings broker;
    DiscoverySettings discovery;
    StateSettings state;
    CounterSettings counters;
    std::vector<ModuleSettings> modules;
    // Where Prometheus's scrapes are served; none unless the file has [metrics].
    std::optional<ListenAddress> metrics;
};

}  // namespace zr715bridge
