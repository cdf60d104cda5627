// SPDX-License-Identifier: MIT
#include "bridge/config/NameRules.h"

#include <gtest/gtest.h>

namespace {

using Rule = std::optional<std::string> (*)(std::string_view);

// LabelProblem also takes the longest length allowed, so it does not fit Rule. This wrapper fixes
// the limit and gives the table a function with the same signature as the other rules.
std::optional<std::string> Label(std::string_view text) {
    return zr715bridge::LabelProblem(text, zr715bridge::kLongestLabel);
}

struct RuleCase {
    const char* rule;
    Rule check;
    // A std::string carries its length, which one row needs because it holds a NUL byte in the
    // middle.
    std::string text;
    bool taken;
};

// Exactly as long as the rule allows, so one more character gives the first refused length. The
// parentheses ask for a repeated character, where braces would pick the constructor that takes a
// list of characters. Both strings have to stay above kRuleCases, which copies them and is
// initialized after them in order of definition.
const std::string kLongestName(zr715bridge::kLongestName, 'n');
const std::string kLongestPrefix(zr715bridge::kLongestTopicPrefix, 'p');

// A module's name becomes a topic level beside the bridge's own, as in plant/zr715/press-3 and
// plant/zr715/bridge, so bridge is refused for a module yet taken as a client id. MQTT keeps + and
// # as wildcards and sets topics with a leading $ apart, hence price$ passes and $SYS does not.
// The bytes c2 85 are one control character in UTF-8, while c3 a4 is a letter and passes in
// prefixes and labels. The \x01 literal is split because the a of assistant would be read as
// another hex digit.
const RuleCase kRuleCases[] = {
    {"module", zr715bridge::ModuleNameProblem, "press-3", true},
    {"module", zr715bridge::ModuleNameProblem, "Line_2", true},
    {"module", zr715bridge::ModuleNameProblem, kLongestName, true},
    {"module", zr715bridge::ModuleNameProblem, kLongestName + "n", false},
    {"module", zr715bridge::ModuleNameProblem, std::string(70000, 'n'), false},
    {"module", zr715bridge::ModuleNameProblem, "", false},
    {"module", zr715bridge::ModuleNameProblem, "line/2", false},
    {"module", zr715bridge::ModuleNameProblem, "a.b", false},
    {"module", zr715bridge::ModuleNameProblem, "a b", false},
    {"module", zr715bridge::ModuleNameProblem, "Pr\xc3\xa4sse", false},
    {"module", zr715bridge::ModuleNameProblem, "bridge", false},
    {"client id", zr715bridge::ClientIdProblem, "bridge-1", true},
    {"client id", zr715bridge::ClientIdProblem, "bridge", true},
    {"client id", zr715bridge::ClientIdProblem, "bridge\t1", false},
    {"client id", zr715bridge::ClientIdProblem, "hall/a", false},
    {"client id", zr715bridge::ClientIdProblem, "", false},
    {"client id", zr715bridge::ClientIdProblem, kLongestName + "n", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "zr715", true},
    {"prefix", zr715bridge::TopicPrefixProblem, "hall-a/zr715", true},
    {"prefix", zr715bridge::TopicPrefixProblem, "hall a/Z\xc3\xa4hler", true},
    {"prefix", zr715bridge::TopicPrefixProblem, "price$", true},
    {"prefix", zr715bridge::TopicPrefixProblem, kLongestPrefix, true},
    {"prefix", zr715bridge::TopicPrefixProblem, kLongestPrefix + "p", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "$SYS", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "$share/group", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "a+b", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "#", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "a//b", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "/a", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "a/", false},
    {"prefix", zr715bridge::TopicPrefixProblem,
     "home\x01"
     "assistant",
     false},
    {"prefix", zr715bridge::TopicPrefixProblem, "ha\x7f", false},
    {"prefix", zr715bridge::TopicPrefixProblem, "ha\xc2\x85", false},
    {"prefix", zr715bridge::TopicPrefixProblem, std::string("ha\0x", 4), false},
    {"host", zr715bridge::HostProblem, "127.0.0.1", true},
    {"host", zr715bridge::HostProblem, "broker.plant.example", true},
    {"host", zr715bridge::HostProblem, "::1", true},
    {"host", zr715bridge::HostProblem, "", false},
    {"host", zr715bridge::HostProblem, "broker plant", false},
    {"host", zr715bridge::HostProblem, "broker\n", false},
    {"host", zr715bridge::HostProblem, std::string(zr715bridge::kLongestHost + 1, 'h'), false},
    {"label", Label, "Press cycles", true},
    {"label", Label, "Z\xc3\xa4hler 3", true},
    {"label", Label, "", false},
    {"label", Label, "two\nlines", false},
    {"label", Label, std::string(zr715bridge::kLongestLabel + 1, 'l'), false},
};

TEST(NameRulesTest, NamesPrefixesAndTextsTakeOnlyWhatTopicsAndHomeAssistantAccept) {
    for (const RuleCase& c : kRuleCases) {
        // Cut to 80 characters so that the row of 70000 does not flood the output when it fails.
        SCOPED_TRACE(std::string(c.rule) + " \"" + c.text.substr(0, 80) + "\"");
        const std::optional<std::string> problem = c.check(c.text);
        // When a text is refused against expectation, the rule's own reason is printed.
        EXPECT_EQ(!problem.has_value(), c.taken) << problem.value_or("");
        if (problem) {
            // Said in a few words, never echoing a long text back.
            EXPECT_LT(problem->size(), 100u);
        }
    }
}

}  // namespace
