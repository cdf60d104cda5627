// SPDX-License-Identifier: MIT
#include "bridge/ConfigFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;

TEST(ConfigFileTest, FullFileIsReadWithSecretsFromTheirSources) {
    TemporaryDirectory directory;
    const std::string brokerPassword = directory.Write("broker", "b-pass\nignored\n").string();
    const std::string modulePassword = directory.Write("module", "m-pass").string();
    setenv("QUORVEL_TEST_MODULE_PASSWORD", "env-pass", 1);
    const std::string path =
        directory
            .Write("bridge.toml",
                   "[broker]\nhost = \"10.0.0.1\"\nport = 8883\nclient_id = \"bridge-1\"\n"
                   "username = \"u\"\npassword_file = \"" +
                       brokerPassword + "\"\nca_file = \"" + modulePassword +
                       "\"\nprefix = \"plant/zr715\"\n\n"
                       "[discovery]\nenabled = true\nprefix = \"ha\"\n\n"
                       "[[module]]\nname = \"press-3\"\naddress = \"127.0.0.1\"\nport = 6001\n"
                       "password_file = \"" +
                       modulePassword +
                       "\"\ninterval_ms = 500\ntimeout_ms = 250\n\n"
                       "[[module]]\nname = \"Line_2\"\naddress = \"127.0.0.2\"\n"
                       "password_env = \"QUORVEL_TEST_MODULE_PASSWORD\"\n")
            .string();
    const zr715bridge::ConfigOutcome outcome = zr715bridge::LoadConfigFile(path);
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
    ASSERT_EQ(config.modules.size(), 2u);
    EXPECT_EQ(config.modules[0].name, "press-3");
    EXPECT_EQ(config.modules[0].port, 6001);
    EXPECT_EQ(config.modules[0].password, "m-pass");
    EXPECT_EQ(config.modules[0].interval, 500ms);
    EXPECT_EQ(config.modules[0].timeout, 250ms);
    EXPECT_EQ(config.modules[1].password, "env-pass");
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
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(outcome.config->broker.host, "127.0.0.1");
    EXPECT_EQ(outcome.config->broker.port, 1883);
    EXPECT_EQ(outcome.config->broker.clientId, std::string("zr715-bridge-") + host);
    EXPECT_EQ(outcome.config->broker.prefix, "zr715");
    EXPECT_FALSE(outcome.config->broker.username);
    EXPECT_FALSE(outcome.config->broker.caFile);
    EXPECT_FALSE(outcome.config->discovery.enabled);
    EXPECT_EQ(outcome.config->discovery.prefix, "homeassistant");
}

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
    EXPECT_EQ(outcome.error, path + ":4: module.password_file: holds a line break (CR or LF)");
    EXPECT_EQ(outcome.error.find("secret"), std::string::npos);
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
            EXPECT_EQ(outcome.error.rfind(path + ":3: module.address: ", 0), 0u) << outcome.error;
        }
    }
}

}  // namespace
