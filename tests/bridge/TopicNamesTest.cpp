// SPDX-License-Identifier: MIT
#include "bridge/mqtt/TopicNames.h"

#include <gtest/gtest.h>

namespace {

using zr715bridge::CommandKind;

// Checks both directions of the bridge's MQTT topic names: building them from prefix, module and
// channel, and parsing them back into parts. The two parser tests walk a table of topics, most of
// which differ from a good one in a single level. Prefixes with a slash of their own are among the
// cases, so code that took the prefix for one level would fail.
TEST(TopicNamesTest, CommandTopicsAreRecognisedOnlyInTheirExactShape) {
    const struct {
        const char* prefix;
        const char* topic;
        // When false, the topic must give no result, and the columns after it are fillers that are
        // not compared.
        bool command;
        CommandKind kind;
        const char* module;
        // Compared as text: "12" is passed on as it stands, so the parser itself sets no upper
        // limit of 8 on the channel.
        const char* channel;
    } kCases[] = {
        {"zr715", "zr715/press-3/output/3/set", true, CommandKind::SetOutput, "press-3", "3"},
        {"zr715", "zr715/press-3/counter/8/reset", true, CommandKind::ResetCounter, "press-3", "8"},
        {"plant/a", "plant/a/m/output/12/set", true, CommandKind::SetOutput, "m", "12"},
        {"zr715", "zr715/press-3/output/3", false, {}, "", ""},
        {"zr715", "zr715/press-3/output/3/set/x", false, {}, "", ""},
        {"zr715", "zr715/press-3/counter/3/set", false, {}, "", ""},
        {"zr715", "zr715/press-3/input/3/set", false, {}, "", ""},
        {"zr715", "zr7150/press-3/output/3/set", false, {}, "", ""},
        {"zr715", "other/press-3/output/3/set", false, {}, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.topic);
        const auto parsed = zr715bridge::ParseCommandTopic(c.prefix, c.topic);
        // An assertion and not an expectation, because the lines below dereference the result,
        // which must not happen when it is empty.
        ASSERT_EQ(parsed.has_value(), c.command);
        if (c.command) {
            EXPECT_EQ(parsed->kind, c.kind);
            EXPECT_EQ(parsed->module, c.module);
            EXPECT_EQ(parsed->channelText, c.channel);
        }
    }
}

TEST(TopicNamesTest, ValueTopicsAreUnderTheModule) {
    const zr715bridge::ModuleTopics topics("plant/a", "press-3");
    EXPECT_EQ(topics.Counter(5), "plant/a/press-3/counter/5");
    EXPECT_EQ(topics.Total(5), "plant/a/press-3/total/5");
    EXPECT_EQ(topics.Input(8), "plant/a/press-3/input/8");
}

// What the bridge reads at its start to find the modules it served: only a served-module entry
// under the prefix, in its exact shape, names a bridge and a module.
TEST(TopicNamesTest, ServedModuleTopicsAreRecognisedOnlyInTheirExactShape) {
    // The row with "+" is the subscription filter itself, which has the shape of an entry. In
    // "plant/ab" and "plant/bridge" the prefix is only partly there, so comparing the leading
    // characters is not enough.
    const struct {
        const char* topic;
        const char* clientId;  // nullptr: not such an entry
        const char* module;
    } kCases[] = {
        {"plant/a/bridge/bridge-1/module/press-3", "bridge-1", "press-3"},
        {"plant/a/bridge/+/module/+", "+", "+"},
        {"plant/a/bridge/bridge-1/module/press-3/x", nullptr, ""},
        {"plant/a/bridge/bridge-1/module/", nullptr, ""},
        {"plant/a/bridge//module/press-3", nullptr, ""},
        {"plant/a/bridge/bridge-1/status", nullptr, ""},
        {"plant/a/press-3/bridge/bridge-1/module/x", nullptr, ""},
        {"plant/ab/bridge/bridge-1/module/press-3", nullptr, ""},
        {"plant/bridge/bridge-1/module/press-3", nullptr, ""},
    };
    // The first two rows also serve as the expected output of the builders, so they must stay in
    // these places when rows are added.
    EXPECT_EQ(zr715bridge::ServedModuleTopic("plant/a", "bridge-1", "press-3"), kCases[0].topic);
    EXPECT_EQ(zr715bridge::ServedModulesFilter("plant/a"), kCases[1].topic);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.topic);
        const auto parsed = zr715bridge::ParseServedModuleTopic("plant/a", c.topic);
        ASSERT_EQ(parsed.has_value(), c.clientId != nullptr);
        if (parsed) {
            EXPECT_EQ(parsed->clientId, c.clientId);
            EXPECT_EQ(parsed->module, c.module);
        }
    }
}

}  // namespace
