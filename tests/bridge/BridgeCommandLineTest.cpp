// SPDX-License-Identifier: MIT
// The program's own options, and a configuration file that is refused before anything connects.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;

TEST(BridgeCommandLineTest, VersionAndHelpNeedNoConfiguration) {
    const ProcessOutcome version = RunProcess({built::kZr715BridgePath, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("zr715-bridge ") + quorvel::kVersion + "\n");
    const ProcessOutcome help = RunProcess({built::kZr715BridgePath, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--config"), std::string::npos);
    const ProcessOutcome none = RunProcess({built::kZr715BridgePath});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("--config"), std::string::npos);
}

struct BadFile {
    const char* name;
    std::string text;  // after a good [broker] and a first good module; @DIR@: the test's folder
    int line;          // of the whole file
    const char* says;
    std::string brokerLine = "client_id = \"c\"";  // line 3
};

// Lines 1-3: [broker]; 5-9: a good module. The cases begin on line 11.
const BadFile kBadFiles[] = {
    {"MetricsOnAHostName", "[metrics]\nlisten = \"localhost:9715\"\n", 12,
     "metrics.listen: \"localhost\" is no IPv4 address in dotted decimal"},
    {"MetricsWithoutPort", "[metrics]\nlisten = \"127.0.0.1\"\n", 12,
     "metrics.listen: must be an IPv4 address and a port, such as 127.0.0.1:9715"},
    {"MetricsPortOutOfRange", "[metrics]\nlisten = \"127.0.0.1:65536\"\n", 12,
     "metrics.listen: the port must be a number from 1 to 65535"},
    {"MetricsWithoutListen", "[metrics]\n", 11, "metrics.listen: missing"},
    {"UnknownKey",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "pasword_file = \"x\"\n",
     15, "module.pasword_file: unknown key"},
    {"DuplicateName",
     "[[module]]\nname = \"a\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n", 12,
     "module.name: duplicate module name \"a\""},
    {"NoPassword", "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\n", 11,
     "module.password_file: missing"},
    {"BothPasswords",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "password_file = \"/etc/hostname\"\n",
     11, "not both"},
    {"UnsetVariable",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\n"
     "password_env = \"QUORVEL_NO_SUCH_VARIABLE\"\n",
     14, "module.password_env: the environment variable QUORVEL_NO_SUCH_VARIABLE is not set"},
    {"UnreadablePasswordFile",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\n"
     "password_file = \"/nonexistent/password\"\n",
     14, "module.password_file: cannot read /nonexistent/password"},
    {"PortOutOfRange",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\nport = 70000\n"
     "password_env = \"HOME\"\n",
     14, "module.port: must be a whole number from 1 to 65535"},
    {"PortAsText",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\nport = \"6000\"\n"
     "password_env = \"HOME\"\n",
     14, "module.port: must be a whole number"},
    {"NameWithSlash",
     "[[module]]\nname = \"line/2\"\naddress = \"127.0.0.1\"\n"
     "password_env = \"HOME\"\n",
     12, "module.name: must be 1 to 64 letters, digits"},
    {"NameBridge",
     "[[module]]\nname = \"bridge\"\naddress = \"127.0.0.1\"\n"
     "password_env = \"HOME\"\n",
     12, "module.name"},
    {"ClassicShortAddress",
     "[[module]]\nname = \"b\"\naddress = \"0x7f.1\"\npassword_env = \"HOME\"\n", 13,
     "module.address: an address is four decimal numbers"},
    {"NoAddress", "[[module]]\nname = \"b\"\npassword_env = \"HOME\"\n", 11,
     "module.address: missing"},
    {"ShortInterval",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "interval_ms = 5\n",
     15, "module.interval_ms: must be a whole number"},
    {"UnknownSection", "[brocker]\nport = 1\n", 11, "brocker: unknown key"},
    {"NotToml", "[[module]]\nname = \"b\n", 12, ""},
    {"ClientIdWithTab", "", 3, "broker.client_id: must be 1 to 64 letters, digits",
     "client_id = \"bridge\\t1\""},
    {"ClientIdTooLong", "", 3, "broker.client_id: must be 1 to 64",
     "client_id = \"" + std::string(65, 'c') + "\""},
    {"SysPrefix", "", 3, "broker.prefix: must not start with '$'", "prefix = \"$SYS\""},
    {"DiscoveryPrefixWithControlCharacter",
     "[discovery]\nenabled = true\nprefix = \"home\\u0007assistant\"\n", 13,
     "discovery.prefix: must not hold control characters"},
    {"HugeModuleName",
     "[[module]]\nname = \"" + std::string(70000, 'n') +
         "\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n",
     12, "module.name: must be 1 to 64 letters"},
    {"PasswordFileIsADirectory",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_file = \"/etc\"\n", 14,
     "module.password_file: /etc is not a regular file"},
    {"PasswordFileIsADevice",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_file = \"/dev/zero\"\n", 14,
     "module.password_file: /dev/zero is not a regular file"},
    {"PasswordFileIsAFifo",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_file = \"@DIR@/fifo\"\n", 14,
     "fifo is not a regular file"},
    {"PasswordFileIsHuge",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_file = \"@DIR@/huge\"\n", 14,
     "huge is larger than 1024 bytes"},
    {"PasswordFileIsEmpty",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_file = \"@DIR@/empty\"\n", 14,
     "empty is empty"},
    {"CertificateWithoutKey", "", 3, "broker.cert_file: give cert_file and key_file together",
     "cert_file = \"@DIR@/empty\""},
    {"KeyNeedsPassphrase", "", 3, "encrypted.key needs a passphrase",
     "key_file = \"@DIR@/encrypted.key\""},
    {"NinthChannelName",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "[module.channels]\n3 = \"Press cycles\"\n9 = \"Oven\"\n",
     17, "module.channels.9: unknown key"},
    {"StateIntervalZero", "[bridge]\nstate_interval_s = 0\n", 12,
     "bridge.state_interval_s: must be a whole number from 1 to 86400"},
    {"StateIntervalAsText", "[bridge]\nstate_interval_s = \"10\"\n", 12,
     "bridge.state_interval_s: must be a whole number"},
    {"UnknownBridgeKey", "[bridge]\nstate_dir = \"/var/lib\"\n", 12,
     "bridge.state_dir: unknown key"},
    {"ChannelNameWithLineBreak",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "[module.channels]\n3 = \"Press\\ncycles\"\n",
     16, "module.channels.3: must not hold control characters"},
    {"NinthOutputName",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "[module.outputs]\n3 = \"Horn\"\n9 = \"Lamp\"\n",
     17, "module.outputs.9: unknown key"},
    {"OutputNameTooLong",
     "[[module]]\nname = \"b\"\naddress = \"127.0.0.1\"\npassword_env = \"HOME\"\n"
     "[module.outputs]\n3 = \"" +
         std::string(129, 'h') + "\"\n",
     16, "module.outputs.3: must be at most 128 bytes"},
};

// @DIR@ in `text` becomes `directory`.
std::string InDirectory(std::string text, const std::string& directory) {
    const std::string mark = "@DIR@";
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, mark.size(), directory);
    }
    return text;
}

class BadConfigurationTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadConfigurationTest, ExitsTwoNamingFileLineAndKeyBeforeConnectingAnything) {
    testsupport::LoopbackPeer broker;
    testsupport::LoopbackPeer module;
    TemporaryDirectory directory;
    ASSERT_EQ(mkfifo((directory.Path() / "fifo").c_str(), 0600), 0);
    std::filesystem::resize_file(directory.Write("huge", ""), 200 * 1024 * 1024);
    directory.Write("empty", "");
    directory.Write(
        "encrypted.key",
        "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIB\n-----END ENCRYPTED PRIVATE KEY-----\n");
    const std::string text = InDirectory(
        "[broker]\nport = " + std::to_string(broker.Port()) + "\n" + GetParam().brokerLine +
            "\n\n[[module]]\nname = \"a\"\naddress = \"127.0.0.1\"\nport = " +
            std::to_string(module.Port()) + "\npassword_env = \"HOME\"\n\n" + GetParam().text,
        directory.Path().string());
    const std::string path = directory.Write("bad.toml", text).string();
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "--check" : "start");
        std::vector<std::string> command{built::kZr715BridgePath, "--config", path};
        if (check) {
            command.push_back("--check");
        }
        const ProcessOutcome outcome = RunProcess(command);
        EXPECT_EQ(outcome.exitCode, 2);
        const std::string where =
            "zr715-bridge: " + path + ":" + std::to_string(GetParam().line) + ": ";
        EXPECT_TRUE(outcome.err.starts_with(where)) << outcome.err;
        EXPECT_NE(outcome.err.find(GetParam().says), std::string::npos) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_LT(outcome.err.size(), 400u) << "a short line, whatever the file held";
    }
    EXPECT_FALSE(broker.Accept(0ms));
    EXPECT_FALSE(module.Accept(0ms));
}

INSTANTIATE_TEST_SUITE_P(Files, BadConfigurationTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --check reads the whole file and every file it names, says every fault it finds, a line each
// in the order of the file, or that the file is sound; and connects to nothing either way.
TEST(BridgeCommandLineTest, CheckReportsEveryFaultAndConnectsNothing) {
    testsupport::LoopbackPeer broker;
    testsupport::LoopbackPeer module;
    TemporaryDirectory directory;
    const std::string password = directory.Write("password", "secret\n").string();
    const std::string head = "[broker]\nport = " + std::to_string(broker.Port()) + "\n";
    const auto Module = [&](const std::string& name, const std::string& extra) {
        return "\n[[module]]\nname = \"" + name +
               "\"\naddress = \"127.0.0.1\"\nport = " + std::to_string(module.Port()) +
               "\npassword_file = \"" + password + "\"\n" + extra;
    };
    const std::string good =
        directory.Write("good.toml", head + Module("a", "") + Module("b", "interval_ms = 500\n"))
            .string();
    const ProcessOutcome sound = RunProcess({built::kZr715BridgePath, "--check", "--config", good});
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    EXPECT_EQ(sound.out, good + ": sound; 2 modules\n");
    EXPECT_EQ(sound.err, "");

    // Lines: 3 ca_file; 10 prot; 17 interval_ms; 19 [brocker].
    const std::string bad =
        directory
            .Write("bad.toml", head + "ca_file = \"/nonexistent/ca.pem\"\n" +
                                   Module("a", "prot = 6001\n") + Module("b", "interval_ms = 5\n") +
                                   "\n[brocker]\n")
            .string();
    const ProcessOutcome faults = RunProcess({built::kZr715BridgePath, "--check", "--config", bad});
    EXPECT_EQ(faults.exitCode, 2);
    EXPECT_EQ(faults.out, "");
    const std::string kExpected[] = {
        bad + ":3: broker.ca_file: cannot read /nonexistent/ca.pem",
        bad + ":10: module.prot: unknown key",
        bad + ":17: module.interval_ms: must be a whole number",
        bad + ":19: brocker: unknown key",
    };
    std::size_t from = 0;
    for (const std::string& expected : kExpected) {
        const std::size_t at = faults.err.find("zr715-bridge: " + expected, from);
        EXPECT_NE(at, std::string::npos) << expected << " in\n" << faults.err;
        from = at == std::string::npos ? from : at;
    }
    EXPECT_EQ(std::count(faults.err.begin(), faults.err.end(), '\n'), 4) << faults.err;
    EXPECT_FALSE(broker.Accept(0ms));
    EXPECT_FALSE(module.Accept(0ms));
}

TEST(BridgeCommandLineTest, MissingFileIsNamed) {
    const ProcessOutcome outcome =
        RunProcess({built::kZr715BridgePath, "--config", "/nonexistent/bridge.toml"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find("/nonexistent/bridge.toml"), std::string::npos) << outcome.err;
}

}  // namespace
