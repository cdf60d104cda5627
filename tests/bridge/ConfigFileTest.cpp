// SPDX-License-Identifier: MIT
#include "bridge/config/ConfigFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bridge/config/NameRules.h"

#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;

// Checks what LoadConfigFile() makes of TOML files written into a temporary directory: the values
// it reads, the defaults it fills in and the errors it reports. An outcome holds a config or, for
// a refused file, an error that starts with the path, the line number and the dotted name of the
// key. The table-driven tests write one small file per case and compare that start, so the line
// numbers they expect depend on the layout of the text they write. Module passwords come from
// files or from an environment variable, which a test must set before it loads the file.
TEST(ConfigFileTest, FullFileIsReadWithSecretsFromTheirSources) {
    TemporaryDirectory directory;
    // Only the first line is the password, so `ignored` must not show up in the value expected
    // below. The module's file has no newline at all, which is accepted as well.
    const std::string brokerPassword = directory.Write("broker", "b-pass\nignored\n").string();
    const std::string modulePassword = directory.Write("module", "m-pass").string();
    // The last argument makes setenv replace a value that another test in the same process may
    // have left behind.
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "env-pass", 1);
    // ca_file points to the module's password file, which holds no certificate: the test only
    // expects the path to come back as written. The second module leaves out port, interval and
    // timeout to bring out their defaults.
    const std::string path =
        directory
            .Write("bridge.toml",
                   "[broker]\nhost = \"10.0.0.1\"\nport = 8883\nclient_id = \"bridge-1\"\n"
                   "username = \"u\"\npassword_file = \"" +
                       brokerPassword + "\"\nca_file = \"" + modulePassword +
                       "\"\nprefix = \"plant/zr715\"\n\n"
                       "[discovery]\nenabled = true\nprefix = \"ha\"\n\n"
                       "[metrics]\nlisten = \"127.0.0.1:9715\"\n\n"
                       "[bridge]\nstate_interval_s = 30\nmax_pulses_per_s = 5000\n\n"
                       "[[module]]\nname = \"press-3\"\naddress = \"127.0.0.1\"\nport = 6001\n"
                       "password_file = \"" +
                       modulePassword +
                       "\"\ninterval_ms = 500\ntimeout_ms = 250\n"
                       "[module.channels]\n3 = \"Press cycles\"\n8 = \"Z\u00e4hler\"\n"
                       "[module.outputs]\n3 = \"Horn\"\n\n"
                       "[[module]]\nname = \"Line_2\"\naddress = \"127.0.0.2\"\n"
                       "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n")
            .string();
    const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
    // Has to be an ASSERT, since the next line dereferences the config; an EXPECT would carry on
    // with an empty one.
    ASSERT_TRUE(outcome.config) << outcome.error;
    const zr715bridge::BridgeConfig& config = *outcome.config;
    EXPECT_EQ(config.broker.host, "10.0.0.1");
    EXPECT_EQ(config.broker.port, 8883);
    EXPECT_EQ(config.broker.clientId, "bridge-1");
    EXPECT_EQ(config.broker.username, "u");
    EXPECT_EQ(config.broker.password, "b-pass");
    EXPECT_EQ(config.broker.caFile, modulePassword);
    EXPECT_EQ(config.broker.prefix, "plant/zr715");
    EXPECT_TRUE(config.discovery.enabled);
    EXPECT_EQ(config.discovery.prefix, "ha");
    ASSERT_TRUE(config.metrics);
    EXPECT_EQ(config.metrics->address, "127.0.0.1");
    EXPECT_EQ(config.metrics->port, 9715);
    EXPECT_EQ(config.state.interval, 30s);
    EXPECT_EQ(config.counters.maxPulsesPerSecond, 5000u);
    EXPECT_FALSE(config.state.directory) << "only from the command line or the environment";
    // Stops the test before the indexing below could reach past the end of the list.
    ASSERT_EQ(config.modules.size(), 2u);
    EXPECT_EQ(config.modules[0].name, "press-3");
    EXPECT_EQ(config.modules[0].port, 6001);
    EXPECT_EQ(config.modules[0].password, "m-pass");
    EXPECT_EQ(config.modules[0].interval, 500ms);
    EXPECT_EQ(config.modules[0].timeout, 250ms);
    // The file counts channels and outputs from 1, the arrays from 0: key 3 lands in slot 2 and
    // key 8 in slot 7.
    EXPECT_EQ(config.modules[0].channelNames[2], "Press cycles");
    EXPECT_EQ(config.modules[0].channelNames[7], "Z\xc3\xa4hler");
    EXPECT_FALSE(config.modules[0].channelNames[0]);
    // The second module has no name tables of its own, so the first module's names must not carry
    // over to it.
    EXPECT_FALSE(config.modules[1].channelNames[2]);
    EXPECT_EQ(config.modules[0].outputNames[2], "Horn");
    EXPECT_FALSE(config.modules[0].outputNames[7]);
    EXPECT_FALSE(config.modules[1].outputNames[2]);
    EXPECT_EQ(config.modules[1].password, "env-pass");
    // This module sets none of these three keys, so 6000 and the two values of 1000 ms are the
    // defaults.
    EXPECT_EQ(config.modules[1].port, 6000);
    EXPECT_EQ(config.modules[1].interval, 1000ms);
    EXPECT_EQ(config.modules[1].timeout, 1000ms);
}

TEST(ConfigFileTest, BrokerDefaultsWhenTheFileNamesOnlyModules) {
    TemporaryDirectory directory;
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "p", 1);
    const std::string path = directory
                                 .Write("bridge.toml",
                                        "[[module]]\nname = \"m\"\naddress = \"127.0.0.1\"\n"
                                        "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n")
                                 .string();
    const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
    ASSERT_TRUE(outcome.config) << outcome.error;
    char host[256] = {};
    // A name that is cut short may come back without a terminating zero. The buffer starts out
    // zeroed and its last byte is kept out of the call, so `host` is a proper string either way.
    gethostname(host, sizeof host - 1);
    const std::string clientId = outcome.config->broker.clientId;
    EXPECT_EQ(outcome.config->broker.host, "127.0.0.1");
    EXPECT_EQ(outcome.config->broker.port, 1883);
    EXPECT_TRUE(clientId.starts_with("zr715-bridge-")) << clientId;
    // ClientIdProblem() returns nothing for a usable id. The default id has to pass the same rule
    // as a configured one, whatever the machine is called.
    EXPECT_FALSE(zr715bridge::ClientIdProblem(clientId)) << clientId;
    // The id is the prefix plus the host name only where that makes a valid id. On a machine whose
    // name breaks the rule, just the prefix and the validity checked above are required.
    if (!zr715bridge::ClientIdProblem(std::string("zr715-bridge-") + host)) {
        EXPECT_EQ(clientId, std::string("zr715-bridge-") + host);
    }
    EXPECT_EQ(outcome.config->broker.prefix, "zr715");
    EXPECT_FALSE(outcome.config->broker.username);
    EXPECT_FALSE(outcome.config->broker.caFile);
    EXPECT_FALSE(outcome.config->discovery.enabled);
    EXPECT_EQ(outcome.config->discovery.prefix, "homeassistant");
    EXPECT_EQ(outcome.config->state.interval, 10s);
    EXPECT_EQ(outcome.config->counters.maxPulsesPerSecond, 1'000'000u);
}

// Tries both ends of the pulse range and the first value beyond each: 1 and 1000000000 are taken,
// 0 and 1000000001 are refused. A string instead of a number and a misspelt key are refused too,
// so a typing error cannot quietly leave the default in force.
TEST(ConfigFileTest, BridgeSectionKeepsItsRanges) {
    TemporaryDirectory directory;
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "p", 1);
    const struct {
        const char* line;
        const char* says;  // empty: taken
    } kCases[] = {
        {"max_pulses_per_s = 1", ""},
        {"max_pulses_per_s = 1000000000", ""},
        {"max_pulses_per_s = 0",
         "bridge.max_pulses_per_s: must be a whole number from 1 to "
         "1000000000"},
        {"max_pulses_per_s = 1000000001", "bridge.max_pulses_per_s: must be a whole number"},
        {"max_pulses_per_s = \"fast\"", "bridge.max_pulses_per_s: must be a whole number"},
        {"state_interval_s = 0", "bridge.state_interval_s: must be a whole number from 1 to 86400"},
        {"max_pulse_per_s = 10", "bridge.max_pulse_per_s: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::string path =
            directory
                .Write("bridge.toml", std::string("[bridge]\n") + c.line +
                                          "\n\n[[module]]\nname = \"m\"\naddress = \"127.0.0.1\"\n"
                                          "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n")
                .string();
        const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(outcome.config) << outcome.error;
            continue;
        }
        EXPECT_FALSE(outcome.config);
        // rfind from position 0 can match only at the very start, which makes this a prefix test:
        // a case may leave out the end of the message. The line is 2 because the case's text
        // follows directly after the [bridge] header.
        EXPECT_EQ(outcome.error.rfind(path + ":2: " + c.says, 0), 0u) << outcome.error;
    }
}

// In a file with CRLF line ends the CR stays behind at the end of the first line. The load has to
// fail then, neither keeping the CR as part of the password nor silently dropping it.
TEST(ConfigFileTest, PasswordWithCarriageReturnIsRefused) {
    TemporaryDirectory directory;
    const std::string password = directory.Write("password", "secret\r\n").string();
    const std::string path = directory
                                 .Write("bridge.toml",
                                        "[[module]]\nname = \"m\"\naddress = "
                                        "\"127.0.0.1\"\npassword_file = \"" +
                                            password + "\"\n")
                                 .string();
    const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
    EXPECT_FALSE(outcome.config);
    // password_file is the fourth line of the text above, after the header, name and address.
    EXPECT_EQ(outcome.error, path + ":4: module.password_file: holds a line break (CR or LF)");
    // The message names the key and the reason, but must not repeat the password itself.
    EXPECT_EQ(outcome.error.find("secret"), std::string::npos);
}

// Startup must neither wait on a FIFO nor read a device or a huge file: each is refused at once,
// before a byte of it is read.
TEST(ConfigFileTest, PasswordFileIsASmallRegularFileHoldingAPassword) {
    TemporaryDirectory directory;
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would never
    // return.
    const std::filesystem::path fifo = directory.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path huge = directory.Write("huge", "x");
    // Growing the file this way writes no data, so on file systems with sparse files the 200 MiB
    // take up hardly any disk space.
    std::filesystem::resize_file(huge, 200 * 1024 * 1024);
    // The newline counts towards the size limit: 1023 letters and a newline make exactly 1024
    // bytes and are taken, while 1025 letters are refused. In blank-line the second line does hold
    // text, but only the first is looked at, so the file is refused instead of being searched
    // further.
    const struct {
        std::string file;
        std::string says;  // empty: taken
    } kCases[] = {
        {directory.Write("longest", std::string(1023, 'p') + "\n").string(), ""},
        {directory.Write("no-newline", "p").string(), ""},
        {"/etc", "/etc is not a regular file"},
        {directory.Path().string(), " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {fifo.string(), "fifo is not a regular file"},
        {huge.string(), "huge is larger than 1024 bytes"},
        {directory.Write("too-long", std::string(1025, 'p')).string(),
         "too-long is larger than 1024 bytes"},
        {directory.Write("empty", "").string(), "empty is empty"},
        {directory.Write("blank-line", "\nsecret\n").string(), "first line holds no password"},
        {"/nonexistent/password", "cannot read /nonexistent/password: No such file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string path = directory
                                     .Write("bridge.toml",
                                            "[[module]]\nname = \"m\"\naddress = \"127.0.0.1\"\n"
                                            "password_file = \"" +
                                                c.file + "\"\n")
                                     .string();
        const auto started = std::chrono::steady_clock::now();
        const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
        // Catches a load that gives the right answer only after reading much of a large file. One
        // that blocked on the FIFO would not even get as far as this line.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
        if (c.says.empty()) {
            EXPECT_TRUE(outcome.config) << outcome.error;
            continue;
        }
        EXPECT_FALSE(outcome.config);
        EXPECT_EQ(outcome.error.rfind(path + ":4: module.password_file: ", 0), 0u) << outcome.error;
        // Searched for anywhere in the message, because several cases give only the end of a path
        // whose beginning, the temporary directory, differs from run to run.
        EXPECT_NE(outcome.error.find(c.says), std::string::npos) << outcome.error;
    }
}

// The same address rule as zr715ctl's: dotted decimal or a host name, never the classic
// parser's octal, hex or short forms, which could reach another machine than the text reads.
TEST(ConfigFileTest, ModuleAddressIsDottedDecimalOrAHostName) {
    TemporaryDirectory directory;
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "p", 1);
    struct Case {
        const char* address;
        bool taken;
    };
    for (const Case& c :
         {Case{"127.0.0.1", true}, Case{"press-3.plant.example", true}, Case{"0x7f.1", false},
          Case{"127.1", false}, Case{"127.0.0.010", false}, Case{"", false}}) {
        SCOPED_TRACE(c.address);
        const std::string path =
            directory
                .Write("bridge.toml", std::string("[[module]]\nname = \"m\"\naddress = \"") +
                                          c.address +
                                          "\"\npassword_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n")
                .string();
        const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
        EXPECT_EQ(outcome.config.has_value(), c.taken) << outcome.error;
        if (!c.taken) {
            // The address is on the third line of the file. Only the start of the message is
            // compared, so the reason that follows is left open.
            EXPECT_EQ(outcome.error.rfind(path + ":3: module.address: ", 0), 0u) << outcome.error;
        }
    }
}

// Nothing is served unless asked for, and only where the file names an address: no value binds to
// every interface by leaving the address out.
TEST(ConfigFileTest, ServeNamesAnAddressAndAPortOfItsOwn) {
    TemporaryDirectory directory;
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "p", 1);
    const std::string module =
        "[[module]]\nname = \"m\"\naddress = \"127.0.0.1\"\n"
        "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n";
    struct Case {
        std::string lines;  // after the first module's keys
        std::string says;   // empty: taken
    };
    const Case kCases[] = {
        {"", ""},
        {"serve = \"127.0.0.1:7001\"\n", ""},
        {"serve = \"0.0.0.0:7001\"\n", ""},
        {"serve = \"7001\"\n", ":5: module.serve: must be an IPv4 address and a port"},
        {"serve = \":7001\"\n", ":5: module.serve: \"\" is no IPv4 address"},
        {"serve = \"localhost:7001\"\n", ":5: module.serve: \"localhost\" is no IPv4 address"},
        {"serve = \"127.0.0.1:0\"\n", ":5: module.serve: the port must be a number"},
        {"serve = 7001\n", ":5: module.serve: "},
        {"serve = \"127.0.0.1:7001\"\n" + module.substr(0, module.find("name")) +
             "name = \"n\"\naddress = \"127.0.0.1\"\n"
             "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\nserve = \"127.0.0.1:7001\"\n",
         ":10: module.serve: another module is served at 127.0.0.1:7001"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines);
        const std::string path = directory.Write("bridge.toml", module + c.lines).string();
        const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
        if (!c.says.empty()) {
            EXPECT_FALSE(outcome.config);
            EXPECT_EQ(outcome.error.rfind(path + c.says, 0), 0u) << outcome.error;
            continue;
        }
        ASSERT_TRUE(outcome.config) << outcome.error;
        const std::optional<zr715bridge::ListenAddress>& serve = outcome.config->modules[0].serve;
        // Without a `serve` line the setting has to stay empty; no default address may be filled
        // in.
        EXPECT_EQ(serve.has_value(), !c.lines.empty());
        if (serve) {
            EXPECT_EQ(serve->address + ":" + std::to_string(serve->port),
                      c.lines.substr(9, c.lines.size() - 11));
        }
    }
}

// Output names follow the channel names' rules, and are read on their own: one table never takes
// the other's names.
TEST(ConfigFileTest, OutputNamesAreLabelsForOutputsOneToEight) {
    TemporaryDirectory directory;
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "p", 1);
    // Covers both sides of each limit: outputs 1 and 8 are taken, 0 and 9 are unknown keys, and
    // 128 bytes fit where 129 do not. The doubled backslash puts \t into the file as two
    // characters, which TOML turns into a tab, so the check for control characters has to look at
    // the parsed name and not at the file's text.
    const struct {
        std::string lines;  // of [module.outputs], from line 6
        std::string says;   // empty: taken
    } kCases[] = {
        {"1 = \"Horn\"\n8 = \"Lamp\"\n", ""},
        {"2 = \"" + std::string(128, 'o') + "\"\n", ""},
        {"9 = \"Oven\"\n", ":6: module.outputs.9: unknown key"},
        {"0 = \"Oven\"\n", ":6: module.outputs.0: unknown key"},
        {"3 = \"Horn\\tloud\"\n", ":6: module.outputs.3: must not hold control characters"},
        {"3 = \"\"\n", ":6: module.outputs.3: must not be empty"},
        {"3 = \"" + std::string(129, 'o') + "\"\n",
         ":6: module.outputs.3: must be at most 128 bytes"},
        {"3 = 7\n", ":6: module.outputs.3: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines);
        const std::string path = directory
                                     .Write("bridge.toml",
                                            "[[module]]\nname = \"m\"\naddress = \"127.0.0.1\"\n"
                                            "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n"
                                            "[module.outputs]\n" +
                                                c.lines)
                                     .string();
        const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
        if (!c.says.empty()) {
            EXPECT_FALSE(outcome.config);
            EXPECT_EQ(outcome.error.rfind(path + c.says, 0), 0u) << outcome.error;
            continue;
        }
        ASSERT_TRUE(outcome.config) << outcome.error;
        const zr715bridge::ModuleSettings& module = outcome.config->modules[0];
        // Goes through every slot, not just the named ones, so a name that landed in the wrong
        // slot or in a second one is noticed.
        for (std::size_t slot = 0; slot < module.outputNames.size(); ++slot) {
            SCOPED_TRACE(slot + 1);
            // The expectation comes from the case's own text: slot 0 looks for a line beginning
            // with 1, slot 7 for one beginning with 8. If the key is not found, the slot must be
            // empty.
            const std::string key = std::to_string(slot + 1) + " = \"";
            const std::size_t at = c.lines.find(key);
            EXPECT_EQ(module.outputNames[slot].has_value(), at != std::string::npos);
            if (at != std::string::npos) {
                // The name runs from behind the key's opening quote to the next quote. For output
                // 8 the key part is 5 characters long, and what follows up to the quote is Lamp.
                // This holds as long as no accepted name contains a quote or an escape.
                const std::size_t from = at + key.size();
                EXPECT_EQ(*module.outputNames[slot],
                          c.lines.substr(from, c.lines.find('"', from) - from));
            }
            EXPECT_FALSE(module.channelNames[slot]);
        }
    }
}

}  // namespace
