// SPDX-License-Identifier: MIT
#include "bridge/TopicNames.h"

#include <gtest/gtest.h>

namespace {

using zr715bridge::CommandKind;

TEST(TopicNamesTest, CommandTopicsAreRecognisedOnlyInTheirExactShape) {
    const struct {
        const char* prefix;
        const char* topic;
        bool command;
        CommandKind kind;
        const char* module;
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

}  // namespace
