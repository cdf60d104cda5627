// SPDX-License-Identifier: MIT
#include "bridge/config/ConfigFile.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "bridge/SmallFile.h"
#include "bridge/config/ConfigReader.h"
#include "bridge/config/NameRules.h"
#include "bridge/config/SecretSource.h"
#include "link/ModuleAddress.h"

namespace zr715bridge {
namespace {

using namespace std::string_view_literals;

// Turns a TOML file into a BridgeConfig or into a list of faults in line order. LoadConfigFile
// reads and parses the text, then ReadConfig gives each top-level table to its own function. A
// fault is either appended to the shared `faults` list, and reading goes on, or thrown, which ends
// the section being read until Noting catches it and adds it to the same list. One run can
// therefore report faults from several sections, and a configuration is returned only if the list
// stays empty.
constexpr std::array kTopLevelKeys{"broker"sv, "discovery"sv, "module"sv, "metrics"sv, "bridge"sv};
constexpr std::array kBridgeKeys{"state_interval_s"sv, "max_pulses_per_s"sv};
constexpr std::array kBrokerKeys{"host"sv,      "port"sv,          "client_id"sv,
                                 "username"sv,  "password_file"sv, "ca_file"sv,
                                 "cert_file"sv, "key_file"sv,      "prefix"sv};
constexpr std::array kDiscoveryKeys{"enabled"sv, "prefix"sv};
constexpr std::array kMetricsKeys{"listen"sv};
constexpr std::array kModuleKeys{
    "name"sv,        "address"sv,    "port"sv,     "password_file"sv, "password_env"sv,
    "interval_ms"sv, "timeout_ms"sv, "channels"sv, "outputs"sv,       "serve"sv};
// Of [module.channels] and [module.outputs] alike.
constexpr std::array kChannelKeys{"1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv, "8"sv};
// ReadNames uses a position in kChannelKeys as the slot in an array of kChannelCount names, so the
// sizes must agree.
static_assert(kChannelKeys.size() == zr715::kChannelCount);

constexpr std::int64_t kLowestPort = 1;
// 65535, so a port checked against these bounds fits its 16-bit field without loss.
constexpr std::int64_t kHighestPort = std::numeric_limits<std::uint16_t>::max();
// Below this a poll of eight channels could not even be asked for on a fast module.
constexpr std::int64_t kShortestIntervalMs = 100;
// One day is 86,400,000 ms, which still fits the 32-bit int in which the product is computed.
constexpr std::int64_t kLongestIntervalMs = 24 * 60 * 60 * 1000;
constexpr std::int64_t kShortestTimeoutMs = 10;
constexpr std::int64_t kLongestTimeoutMs = 60 * 1000;
// At least a second between two writes of the state file; at most a day of counts at stake.
constexpr std::int64_t kShortestStateIntervalS = 1;
constexpr std::int64_t kLongestStateIntervalS = 24 * 60 * 60;
// Up to a billion pulses a second: far beyond any input, short of what makes a sum overflow soon.
constexpr std::int64_t kLeastMaxPulsesPerS = 1;
constexpr std::int64_t kMostMaxPulsesPerS = 1'000'000'000;
constexpr std::size_t kHostNameRoom = 256;
// Far above what 10,000 modules take (about 150 bytes each), far below what could hurt.
constexpr std::size_t kLargestConfigFile = 8 * 1024 * 1024;
// A CA bundle of a whole system is a few hundred kilobytes.
constexpr std::size_t kLargestTlsFile = 1024 * 1024;
// How a PEM private key that needs a passphrase announces itself.
constexpr std::string_view kEncryptedKeyMark = "ENCRYPTED";

// zr715-bridge-<host name>, as a client id: other characters become '-', cut to length.
std::string DefaultClientId() {
    std::array<char, kHostNameRoom> name{};
    std::string id(kClientIdStem);
    // The buffer starts zeroed and its last byte is not offered, so the name ends in a null even
    // if gethostname cuts it short without writing one.
    id += gethostname(name.data(), name.size() - 1) == 0 ? name.data() : "localhost";
    for (char& c : id) {
        if (!IsNameCharacter(c)) {
            c = '-';
        }
    }
    return id.substr(0, kLongestName);
}

using Faults = std::vector<ConfigFault>;

// Runs `read`; the fault it throws is noted, and the rest of the file is read all the same.
template <typename Read>
void Noting(Faults& faults, Read read) {
    // Only ConfigFault is caught; other exceptions pass through. An assignment in `read` that the
    // throw cut off never happens, so its target keeps the defaults.
    try {
        read();
    } catch (const ConfigFault& fault) {
        faults.push_back(fault);
    }
}

std::string Secret(const ConfigReader& reader, std::string_view key, const SecretOutcome& read) {
    // The fault is reported under the key that named the source. The dereference below relies on
    // Fail not returning.
    if (!read.secret) {
        reader.Fail(key, read.problem);
    }
    return *read.secret;
}

// A certificate or key file named by `key`: a readable regular file of a sane size. The key must
// not need a passphrase: the service has nobody to ask for one.
std::optional<std::string> TlsFile(const ConfigReader& reader, std::string_view key,
                                   bool privateKey) {
    std::optional<std::string> path = reader.Text(key);
    if (!path) {
        return std::nullopt;
    }
    // The content is read only to check it; the caller gets the path.
    const SmallFile file = ReadSmallFile(*path, kLargestTlsFile);
    if (!file.text) {
        reader.Fail(key, file.problem);
    }
    // The word anywhere in the file refuses the key. This covers both usual PEM forms, "BEGIN
    // ENCRYPTED PRIVATE KEY" and "Proc-Type: 4,ENCRYPTED".
    if (privateKey && file.text->find(kEncryptedKeyMark) != std::string::npos) {
        reader.Fail(key, *path + " needs a passphrase, which the bridge cannot be given");
    }
    return path;
}

BrokerSettings ReadBroker(const toml::table& table, Faults& faults) {
    const ConfigReader reader(table, "broker.");
    reader.RefuseUnknownKeys(kBrokerKeys, faults);
    BrokerSettings broker;
    broker.host = reader.CheckedText("host", broker.host, HostProblem);
    // Without the key, value_or keeps the default, 1883. The bounds make the cast lossless.
    broker.port = static_cast<std::uint16_t>(
        reader.Integer("port", kLowestPort, kHighestPort).value_or(broker.port));
    broker.clientId = reader.CheckedText("client_id", DefaultClientId(), ClientIdProblem);
    // Asked first so that a missing username stays unset instead of becoming an empty string; the
    // password check below depends on the difference.
    if (reader.Has("username")) {
        broker.username = reader.CheckedText("username", {}, [](std::string_view text) {
            return LabelProblem(text, kLongestLabel);
        });
    }
    if (const std::optional<std::string> file = reader.Text("password_file")) {
        broker.password = Secret(reader, "password_file", ReadSecretFile(*file));
    }
    // A username without a password is accepted, but not the reverse.
    if (broker.password && !broker.username) {
        reader.Fail("password_file", "needs a username");
    }
    broker.caFile = TlsFile(reader, "ca_file", false);
    broker.certFile = TlsFile(reader, "cert_file", false);
    broker.keyFile = TlsFile(reader, "key_file", true);
    // True when exactly one of the two is set. The fault goes to the key that is present, as the
    // missing one has no line in the file.
    if (broker.certFile.has_value() != broker.keyFile.has_value()) {
        reader.Fail(broker.certFile ? "cert_file" : "key_file",
                    "give cert_file and key_file together");
    }
    // After the check above, certFile being set means that keyFile is set too.
    if (broker.certFile && !broker.caFile) {
        reader.Fail("cert_file", "needs ca_file: a client certificate is only sent over TLS");
    }
    broker.prefix = reader.CheckedText("prefix", broker.prefix, TopicPrefixProblem);
    return broker;
}

DiscoverySettings ReadDiscovery(const toml::table& table, Faults& faults) {
    const ConfigReader reader(table, "discovery.");
    reader.RefuseUnknownKeys(kDiscoveryKeys, faults);
    DiscoverySettings discovery;
    discovery.enabled = reader.Boolean("enabled").value_or(discovery.enabled);
    // Checked even when discovery is off, so a bad prefix shows before somebody turns it on.
    discovery.prefix = reader.CheckedText("prefix", discovery.prefix, TopicPrefixProblem);
    return discovery;
}

// Writes straight into `config` because the keys of this one table belong to two parts of it,
// state and counters. If the second key is at fault the first is already stored, which does no
// harm: a config with faults is not handed out.
void ReadBridge(const toml::table& table, BridgeConfig& config, Faults& faults) {
    const ConfigReader reader(table, "bridge.");
    reader.RefuseUnknownKeys(kBridgeKeys, faults);
    config.state.interval = std::chrono::seconds(
        reader.Integer("state_interval_s", kShortestStateIntervalS, kLongestStateIntervalS)
            .value_or(config.state.interval.count()));
    // Signed and back again loses nothing: the default is 1,000,000 and the upper bound
    // 1,000,000,000.
    config.counters.maxPulsesPerSecond = static_cast<std::uint64_t>(
        reader.Integer("max_pulses_per_s", kLeastMaxPulsesPerS, kMostMaxPulsesPerS)
            .value_or(static_cast<std::int64_t>(config.counters.maxPulsesPerSecond)));
}

// The labels of the module's table `key`, [module.channels] or [module.outputs], into `names`.
void ReadNames(const ConfigReader& module, std::string_view key,
               std::array<std::optional<std::string>, zr715::kChannelCount>& names,
               Faults& faults) {
    const toml::table* table = module.Table(key);
    if (table == nullptr) {
        return;
    }
    const ConfigReader reader(*table, module.Name(key) + '.');
    reader.RefuseUnknownKeys(kChannelKeys, faults);
    // Key "1" fills slot 0 and key "8" slot 7. A channel without a key keeps an unset name.
    for (std::size_t slot = 0; slot < kChannelKeys.size(); ++slot) {
        if (reader.Has(kChannelKeys[slot])) {
            names[slot] = reader.CheckedText(kChannelKeys[slot], {}, [](std::string_view text) {
                return LabelProblem(text, kLongestLabel);
            });
        }
    }
}

// The first fault thrown ends this module, so a bad address hides a bad port after it. Unknown
// keys are noted before that and are reported as well.
ModuleSettings ReadModule(const toml::table& table, Faults& faults) {
    const ConfigReader reader(table, "module.");
    reader.RefuseUnknownKeys(kModuleKeys, faults);
    ModuleSettings module;
    module.name = reader.RequiredText("name");
    if (const std::optional<std::string> problem = ModuleNameProblem(module.name)) {
        reader.Fail("name", *problem);
    }
    module.address = reader.RequiredText("address");
    if (const std::optional<std::string> problem = zr715::AddressProblem(module.address)) {
        reader.Fail("address", *problem);
    }
    module.port = static_cast<std::uint16_t>(
        reader.Integer("port", kLowestPort, kHighestPort).value_or(module.port));
    const bool fromFile = reader.Has("password_file");
    const bool fromVariable = reader.Has("password_env");
    // Equal means that both keys are given or neither; exactly one is wanted. The fault takes the
    // reader's own line because password_file may not be there to point to.
    if (fromFile == fromVariable) {
        throw ConfigFault{reader.Line(), "module.password_file",
                          fromFile ? "give password_file or password_env, not both"
                                   : "missing: give password_file or password_env"};
    }
    // Exactly one of the keys is present here, which is why the result of Text is dereferenced
    // without a test.
    module.password =
        fromFile ? Secret(reader, "password_file", ReadSecretFile(*reader.Text("password_file")))
                 : Secret(reader, "password_env", ReadSecretVariable(*reader.Text("password_env")));
    module.interval = std::chrono::milliseconds(
        reader.Integer("interval_ms", kShortestIntervalMs, kLongestIntervalMs)
            .value_or(module.interval.count()));
    // Interval and timeout are each held to their own range and not compared: an interval of 100
    // ms with a timeout of 60,000 ms passes.
    module.timeout = std::chrono::milliseconds(
        reader.Integer("timeout_ms", kShortestTimeoutMs, kLongestTimeoutMs)
            .value_or(module.timeout.count()));
    ReadNames(reader, "channels", module.channelNames, faults);
    ReadNames(reader, "outputs", module.outputNames, faults);
    if (const std::optional<std::string> serve = reader.Text("serve")) {
        std::string problem;
        module.serve = ParseListenAddress(*serve, &problem);
        if (!module.serve) {
            reader.Fail("serve", problem);
        }
    }
    return module;
}

std::vector<ModuleSettings> ReadModules(const toml::table& top, Faults& faults) {
    const toml::node* node = top.get("module");
    if (node == nullptr) {
        throw ConfigFault{1, "module", "missing: at least one [[module]]"};
    }
    const toml::array* list = node->as_array();
    // A single [module] in place of [[module]] parses as a table, not an array, and ends up here.
    if (list == nullptr || !list->is_array_of_tables()) {
        throw ConfigFault{node->source().begin.line, "module",
                          "must be a list of tables: [[module]]"};
    }
    std::vector<ModuleSettings> modules;
    std::set<std::string> names;
    std::set<std::pair<std::string, std::uint16_t>> served;
    for (const toml::node& entry : *list) {
        // Each entry has its own Noting, so a fault leaves out that module and the ones after it
        // are still read.
        Noting(faults, [&] {
            ModuleSettings module = ReadModule(*entry.as_table(), faults);
            // The first module keeps the name and the later one is reported, at its own "name"
            // line. That key is present, since ReadModule requires it. The name stays taken even
            // if the module is refused below for its serve address.
            if (!names.insert(module.name).second) {
                throw ConfigFault{entry.as_table()->get("name")->source().begin.line, "module.name",
                                  "duplicate module name \"" + module.name + "\""};
            }
            const std::optional<ListenAddress>& serve = module.serve;
            // Address and port count as a pair: two modules may share a port on different
            // addresses, or an address with different ports. Modules that are not served are not
            // compared.
            if (serve && !served.emplace(serve->address, serve->port).second) {
                throw ConfigFault{entry.as_table()->get("serve")->source().begin.line,
                                  "module.serve",
                                  "another module is served at " + serve->address + ":" +
                                      std::to_string(serve->port)};
            }
            // Last, because `serve` refers into `module` and is used up to here.
            modules.push_back(std::move(module));
        });
    }
    return modules;
}

ListenAddress ReadMetrics(const toml::table& table, Faults& faults) {
    const ConfigReader reader(table, "metrics.");
    reader.RefuseUnknownKeys(kMetricsKeys, faults);
    std::string problem;
    // There is no default address: a [metrics] table without "listen" is a fault, while leaving
    // the whole table out simply serves no metrics.
    std::optional<ListenAddress> listen =
        ParseListenAddress(reader.RequiredText("listen"), &problem);
    if (!listen) {
        reader.Fail("listen", problem);
    }
    return *listen;
}

// Returns a config even when sections failed, with defaults or gaps in their place, so the caller
// must look at `faults` before using it.
BridgeConfig ReadConfig(const toml::table& top, Faults& faults) {
    const ConfigReader reader(top, "");
    reader.RefuseUnknownKeys(kTopLevelKeys, faults);
    BridgeConfig config;
    Noting(faults, [&] {
        const toml::table* broker = reader.Table("broker");
        // A missing [broker] is read as an empty table and not skipped, because ReadBroker also
        // builds the client id from the host name; the struct's own default leaves it empty.
        const toml::table defaults;
        config.broker = ReadBroker(broker != nullptr ? *broker : defaults, faults);
    });
    Noting(faults, [&] {
        if (const toml::table* discovery = reader.Table("discovery")) {
            config.discovery = ReadDiscovery(*discovery, faults);
        }
    });
    Noting(faults, [&] {
        if (const toml::table* metrics = reader.Table("metrics")) {
            config.metrics = ReadMetrics(*metrics, faults);
        }
    });
    Noting(faults, [&] {
        if (const toml::table* bridge = reader.Table("bridge")) {
            ReadBridge(*bridge, config, faults);
        }
    });
    // Takes `top` itself, since "module" is an array of tables and not a single table.
    Noting(faults, [&] { config.modules = ReadModules(top, faults); });
    return config;
}

}  // namespace

ConfigOutcome LoadConfigFile(const std::string& path) {
    const SmallFile file = ReadSmallFile(path, kLargestConfigFile);
    if (!file.text) {
        // The same text serves as the error and as the only entry in the list of faults.
        return {std::nullopt, file.problem, {file.problem}};
    }
    toml::table top;
    try {
        // The parser stops at the first syntax error, so a file that is not valid TOML gives one
        // fault, and none of its settings are checked.
        top = toml::parse(std::string_view(*file.text), std::string_view(path));
    } catch (const toml::parse_error& error) {
        std::string fault = path + ":" + std::to_string(error.source().begin.line) + ": " +
                            std::string(error.description());
        return {std::nullopt, fault, {fault}};
    }
    Faults faults;
    BridgeConfig config = ReadConfig(top, faults);
    if (faults.empty()) {
        return {std::move(config), {}, {}};
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const ConfigFault& a, const ConfigFault& b) { return a.line < b.line; });
    ConfigOutcome outcome;
    for (const ConfigFault& fault : faults) {
        outcome.faults.push_back(path + ":" + std::to_string(fault.line) + ": " + fault.key + ": " +
                                 fault.message);
    }
    // The list cannot be empty here, as that case returned above. After the sort, its front is the
    // fault nearest the top of the file.
    outcome.error = outcome.faults.front();
    return outcome;
}

}  // namespace zr715bridge
