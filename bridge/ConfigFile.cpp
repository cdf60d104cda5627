// SPDX-License-Identifier: MIT
#include "bridge/ConfigFile.h"

#include <unistd.h>

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>

#include "bridge/SecretSource.h"
#include "bridge/TopicNames.h"
#include "link/ModuleAddress.h"

namespace zr715bridge {
namespace {

using namespace std::string_view_literals;

// Turns a TOML file into a checked BridgeConfig, or into one message saying where the file is
// wrong. LoadConfigFile parses the text and ReadConfig walks the tables from the top down, with
// one reader function per section. Each of those wraps its table in a ConfigReader, which checks
// types and ranges and puts the section's name before the key in messages. The first fault found
// is thrown as a ConfigFault and ends the reading, so a half-read configuration never gets out.
// Keys left out keep the defaults that the settings structs start with.
constexpr std::array kTopLevelKeys{"broker"sv, "discovery"sv, "module"sv};
constexpr std::array kBrokerKeys{"host"sv,          "port"sv,    "client_id"sv, "username"sv,
                                 "password_file"sv, "ca_file"sv, "prefix"sv};
constexpr std::array kDiscoveryKeys{"enabled"sv, "prefix"sv};
constexpr std::array kModuleKeys{"name"sv,          "address"sv,      "port"sv,
                                 "password_file"sv, "password_env"sv, "interval_ms"sv,
                                 "timeout_ms"sv};

// Port 0 is refused. The upper end is what a uint16_t holds, so the casts after the range check
// lose nothing.
constexpr std::int64_t kLowestPort = 1;
constexpr std::int64_t kHighestPort = std::numeric_limits<std::uint16_t>::max();
// Below this a poll of eight channels could not even be asked for on a fast module.
constexpr std::int64_t kShortestIntervalMs = 100;
// One day, 86,400,000 ms.
constexpr std::int64_t kLongestIntervalMs = 24 * 60 * 60 * 1000;
constexpr std::int64_t kShortestTimeoutMs = 10;
constexpr std::int64_t kLongestTimeoutMs = 60 * 1000;
constexpr std::size_t kHostNameRoom = 256;

// The first fault in the file: where it is, which key, what is wrong.
struct ConfigFault {
    // Counted from 1, as the parser counts.
    std::uint32_t line;
    std::string key;
    std::string message;
};

// Typed access to one table. It keeps a reference, so the table must outlive the reader. The
// optional getters return nullopt only for a key that is absent; a key of the wrong type throws
// instead of falling back to a default.
class ConfigReader {
  public:
    ConfigReader(const toml::table& table, std::string section)
        : m_table(table), m_section(std::move(section)) {}

    // Run before any value is read, so that a misspelt optional key such as "intervall_ms" is
    // reported instead of leaving the default silently in force.
    template <std::size_t N>
    void RefuseUnknownKeys(const std::array<std::string_view, N>& known) const {
        for (const auto& [key, node] : m_table) {
            if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
                throw ConfigFault{key.source().begin.line, Name(key.str()), "unknown key"};
            }
        }
    }

    std::optional<std::string> Text(std::string_view key) const {
        const toml::node* node = m_table.get(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_string()) {
            Fail(key, "must be a text in quotes");
        }
        return node->as_string()->get();
    }

    // Both ends are allowed. The value is compared as 64 bits before any caller narrows it: port =
    // 70000 is refused with "from 1 to 65535" rather than wrapping to 4464. A float such as 5.0 is
    // refused too, as it is not a TOML integer.
    std::optional<std::int64_t> Integer(std::string_view key, std::int64_t lowest,
                                        std::int64_t highest) const {
        const toml::node* node = m_table.get(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_integer() || node->as_integer()->get() < lowest ||
            node->as_integer()->get() > highest) {
            Fail(key, "must be a whole number from " + std::to_string(lowest) + " to " +
                          std::to_string(highest));
        }
        return node->as_integer()->get();
    }

    std::optional<bool> Boolean(std::string_view key) const {
        const toml::node* node = m_table.get(key);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_boolean()) {
            Fail(key, "must be true or false");
        }
        return node->as_boolean()->get();
    }

    // The "prefix" key: topic levels, or `fallback` when the key is not there.
    std::string TopicPrefix(const std::string& fallback) const {
        // The fallback goes through the same check as a given prefix.
        std::string prefix = Text("prefix").value_or(fallback);
        if (!IsTopicPrefix(prefix)) {
            Fail("prefix", "must be topic levels without '+' or '#', no empty level");
        }
        return prefix;
    }

    // Only absence is a fault here; an empty text is returned as it is, for the caller to judge.
    std::string RequiredText(std::string_view key) const {
        std::optional<std::string> text = Text(key);
        if (!text) {
            throw ConfigFault{Line(), Name(key), "missing"};
        }
        return *text;
    }

    // Points at the key's value when the key is there, otherwise at the table it would belong to.
    // It never returns, which lets callers use the checked value straight after the call.
    [[noreturn]] void Fail(std::string_view key, std::string message) const {
        const toml::node* node = m_table.get(key);
        throw ConfigFault{node != nullptr ? node->source().begin.line : Line(), Name(key),
                          std::move(message)};
    }

    std::uint32_t Line() const { return m_table.source().begin.line; }
    bool Has(std::string_view key) const { return m_table.contains(key); }

  private:
    std::string Name(std::string_view key) const { return m_section + std::string(key); }

    const toml::table& m_table;
    std::string m_section;  // "broker.", "module." ...; empty at the top level
};

std::string HostName() {
    // Zero-filled, and gethostname is given one byte less than there is: a name cut off at 255
    // characters without a terminator still ends in a zero.
    std::array<char, kHostNameRoom> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) {
        return "localhost";
    }
    return name.data();
}

// Unwraps what reading a secret gave. A failure is reported at the key that names the source, with
// the problem as the message.
std::string Secret(const ConfigReader& reader, std::string_view key, const SecretOutcome& read) {
    if (!read.secret) {
        reader.Fail(key, read.problem);
    }
    return *read.secret;
}

BrokerSettings ReadBroker(const toml::table& table) {
    const ConfigReader reader(table, "broker.");
    reader.RefuseUnknownKeys(kBrokerKeys);
    BrokerSettings broker;
    broker.host = reader.Text("host").value_or(broker.host);
    if (broker.host.empty()) {
        reader.Fail("host", "must not be empty");
    }
    broker.port = static_cast<std::uint16_t>(
        reader.Integer("port", kLowestPort, kHighestPort).value_or(broker.port));
    broker.clientId = reader.Text("client_id").value_or(kClientIdStem + HostName());
    // Checks the default as well, since the host name becomes part of it.
    if (!IsTopicLevel(broker.clientId)) {
        reader.Fail("client_id", "must be a topic level: no '/', '+' or '#', not empty");
    }
    broker.username = reader.Text("username");
    if (const std::optional<std::string> file = reader.Text("password_file")) {
        broker.password = Secret(reader, "password_file", ReadSecretFile(*file));
    }
    // A username without a password is accepted; only the reverse is refused.
    if (broker.password && !broker.username) {
        reader.Fail("password_file", "needs a username");
    }
    broker.caFile = reader.Text("ca_file");
    // Tests that the file can be read, not what it holds, so a wrong path shows up here with its
    // line.
    if (broker.caFile && access(broker.caFile->c_str(), R_OK) != 0) {
        reader.Fail("ca_file", "cannot read " + *broker.caFile);
    }
    broker.prefix = reader.TopicPrefix(broker.prefix);
    return broker;
}

DiscoverySettings ReadDiscovery(const toml::table& table) {
    const ConfigReader reader(table, "discovery.");
    reader.RefuseUnknownKeys(kDiscoveryKeys);
    DiscoverySettings discovery;
    discovery.enabled = reader.Boolean("enabled").value_or(discovery.enabled);
    discovery.prefix = reader.TopicPrefix(discovery.prefix);
    return discovery;
}

ModuleSettings ReadModule(const toml::table& table) {
    const ConfigReader reader(table, "module.");
    reader.RefuseUnknownKeys(kModuleKeys);
    ModuleSettings module;
    module.name = reader.RequiredText("name");
    if (!IsModuleName(module.name)) {
        reader.Fail("name", "must be letters, digits, '-' and '_' only, and not \"" +
                                std::string(kBridgeLevel) + "\"");
    }
    module.address = reader.RequiredText("address");
    if (const std::optional<std::string> problem = zr715::AddressProblem(module.address)) {
        reader.Fail("address", *problem);
    }
    module.port = static_cast<std::uint16_t>(
        reader.Integer("port", kLowestPort, kHighestPort).value_or(module.port));
    const bool fromFile = reader.Has("password_file");
    const bool fromVariable = reader.Has("password_env");
    // Equal means both or neither. Past this check exactly one of the two keys is present, so the
    // Text call for it below either holds a value or throws for a wrong type.
    if (fromFile == fromVariable) {
        throw ConfigFault{reader.Line(), "module.password_file",
                          fromFile ? "give password_file or password_env, not both"
                                   : "missing: give password_file or password_env"};
    }
    module.password =
        fromFile ? Secret(reader, "password_file", ReadSecretFile(*reader.Text("password_file")))
                 : Secret(reader, "password_env", ReadSecretVariable(*reader.Text("password_env")));
    // The default passes through as a plain count of milliseconds; only a value from the file is
    // held to the range.
    module.interval = std::chrono::milliseconds(
        reader.Integer("interval_ms", kShortestIntervalMs, kLongestIntervalMs)
            .value_or(module.interval.count()));
    module.timeout = std::chrono::milliseconds(
        reader.Integer("timeout_ms", kShortestTimeoutMs, kLongestTimeoutMs)
            .value_or(module.timeout.count()));
    return module;
}

// Null means the section is absent, which callers treat as all defaults. A plain value under the
// name, such as discovery = true, is a fault.
const toml::table* SubTable(const toml::table& top, std::string_view key) {
    const toml::node* node = top.get(key);
    if (node == nullptr) {
        return nullptr;
    }
    if (!node->is_table()) {
        throw ConfigFault{node->source().begin.line, std::string(key),
                          "must be a table: [" + std::string(key) + "]"};
    }
    return node->as_table();
}

std::vector<ModuleSettings> ReadModules(const toml::table& top) {
    const toml::node* node = top.get("module");
    if (node == nullptr) {
        throw ConfigFault{1, "module", "missing: at least one [[module]]"};
    }
    // Null for anything but an array, so a single [module] in place of [[module]] ends in the
    // message below. Once the check has passed, every entry is a table and as_table in the loop
    // cannot give null.
    const toml::array* list = node->as_array();
    if (list == nullptr || !list->is_array_of_tables()) {
        throw ConfigFault{node->source().begin.line, "module",
                          "must be a list of tables: [[module]]"};
    }
    std::vector<ModuleSettings> modules;
    std::set<std::string> names;
    for (const toml::node& entry : *list) {
        modules.push_back(ReadModule(*entry.as_table()));
        // Names must be unique across the file. The fault points at the later of the two; its
        // "name" node exists because ReadModule requires it.
        if (!names.insert(modules.back().name).second) {
            throw ConfigFault{entry.as_table()->get("name")->source().begin.line, "module.name",
                              "duplicate module name \"" + modules.back().name + "\""};
        }
    }
    return modules;
}

BridgeConfig ReadConfig(const toml::table& top) {
    ConfigReader(top, "").RefuseUnknownKeys(kTopLevelKeys);
    BridgeConfig config;
    if (const toml::table* broker = SubTable(top, "broker")) {
        config.broker = ReadBroker(*broker);
    } else {
        // An absent section is still read, as an empty table: the client id has to be built from
        // the host name, which the struct's own defaults do not do. The temporary lives until the
        // call returns, and the settings hold copies.
        config.broker = ReadBroker(toml::table{});
    }
    if (const toml::table* discovery = SubTable(top, "discovery")) {
        config.discovery = ReadDiscovery(*discovery);
    }
    config.modules = ReadModules(top);
    return config;
}

}  // namespace

// Parse errors and ConfigFaults come back as an outcome without a config, with a message such as
// "bridge.toml:12: broker.port: must be a whole number from 1 to 65535". On success the error text
// is empty.
ConfigOutcome LoadConfigFile(const std::string& path) {
    toml::table top;
    try {
        top = toml::parse_file(path);
    } catch (const toml::parse_error& error) {
        const std::string description(error.description());
        // A file that cannot be opened has no line to point at.
        const std::uint32_t line = error.source().begin.line;
        return {std::nullopt, path + (line > 0 ? ":" + std::to_string(line) : std::string()) +
                                  ": " + description};
    }
    try {
        return {ReadConfig(top), {}};
    } catch (const ConfigFault& fault) {
        return {std::nullopt,
                path + ":" + std::to_string(fault.line) + ": " + fault.key + ": " + fault.message};
    }
}

}  // namespace zr715bridge
