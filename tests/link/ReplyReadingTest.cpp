// SPDX-License-Identifier: MIT
// The one reading of replies that zr715ctl and the bridge share, and the window's own reading of
// an input: which lines are readings, which are refusals, and what a counter's text is worth.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "link/ChannelReading.h"
#include "link/ReplyReading.h"

namespace {

using zr715::Expect;
using zr715::Reply;

Reply Arrived(std::string_view text) {
    return {Reply::Status::Arrived, std::string(text)};
}

TEST(ReplyReadingTest, InputIsOnlyZeroOrOneButTheWindowReadsItsFirstByte) {
    struct Case {
        std::string_view reply;
        std::optional<bool> state;  // zr715ctl and the bridge
        bool shownOn;               // the window
    };
    const Case kCases[] = {
        {"1", true, true},
        {"0", false, false},
        {"1\r", true, true},
        {"0\r", false, false},
        {"10", std::nullopt, true},
        {"1\r\r", std::nullopt, true},
        {" 1", std::nullopt, false},
        {"ON", std::nullopt, false},
        {"ERROR busy", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715::InputState(c.reply), c.state) << c.reply;
        EXPECT_EQ(zr715::FitsShape(Expect::Input, c.reply), c.state.has_value()) << c.reply;
        EXPECT_EQ(zr715::InputIsOnAsShown(c.reply), c.shownOn) << c.reply;
    }
}

TEST(ReplyReadingTest, CounterHasAValueOnlyWhenItIsDecimalDigitsThatFit64Bits) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> value;
    };
    const Case kCases[] = {
        {"0", 0},
        {"59", 59},
        {"007", 7},
        {"18446744073709551615", kLargest},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"12.5", std::nullopt},
        {"1e3", std::nullopt},
        {"12\r", std::nullopt},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715::CounterValue(c.text), c.value) << c.text;
    }
}

// The counter's text loses only the CR a module ending its lines with CR LF leaves, and a reply
// that did not arrive (missing, or a misfit) is no counter at all.
TEST(ReplyReadingTest, CounterReplyLosesOneTrailingCrAndOnlyAnArrivedLineCounts) {
    using zr715::CounterReading;
    EXPECT_EQ(zr715::CounterOf(Arrived("12\r")), (CounterReading{"12", 12}));
    EXPECT_EQ(zr715::CounterOf(Arrived("12\r\r")), (CounterReading{"12\r", std::nullopt}));
    EXPECT_EQ(zr715::CounterOf(Arrived("\r")), (CounterReading{"", std::nullopt}));
    EXPECT_EQ(zr715::CounterOf(Arrived("many")), (CounterReading{"many", std::nullopt}));
    EXPECT_EQ(zr715::CounterOf(Reply{Reply::Status::Missing, "12"}), std::nullopt);
    EXPECT_EQ(zr715::CounterOf(Reply{Reply::Status::Unfit, "ERROR busy"}), std::nullopt);
}

TEST(ReplyReadingTest, OnlyAReadingCanBeAMisfitAndErrorOrAnEmptyLineIsNoCounter) {
    struct Case {
        Expect expect;
        std::string_view line;
        bool fits;
    };
    const Case kCases[] = {
        {Expect::Counter, "59", true},
        {Expect::Counter, "many", true},
        // An empty line is no counter: it is the line end of a reply cut off before.
        {Expect::Counter, "", false},
        {Expect::Counter, "\r", false},
        {Expect::Counter, "ERROR busy", false},
        {Expect::Counter, "ERROR", false},
        {Expect::Counter, "error", true},
        {Expect::CommandAnswer, "ERROR busy", true},
        {Expect::LoginAnswer, "ERROR password", true},
        {Expect::Greeting, "", true},
        {Expect::AnyLine, "garbage", true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715::FitsShape(c.expect, c.line), c.fits) << c.line;
    }
}

TEST(ReplyReadingTest, LoginIsAcceptedByOkInAnyCaseAtTheStart) {
    for (const std::string_view accepted : {"OK", "ok", "Ok, logged in", "oK\r"}) {
        EXPECT_TRUE(zr715::IsAcceptance(accepted)) << accepted;
    }
    for (const std::string_view refused : {"", "O", " OK", "ERROR password", "Password: "}) {
        EXPECT_FALSE(zr715::IsAcceptance(refused)) << refused;
    }
}

TEST(ReplyReadingTest, CommandIsRefusedOnlyByErrorAndMissingWithoutAWholeLine) {
    using zr715::CommandOutcome;
    struct Case {
        Reply reply;
        CommandOutcome outcome;
    };
    const Case kCases[] = {
        {Arrived("OK"), CommandOutcome::Accepted},
        {Arrived("done"), CommandOutcome::Accepted},
        {Arrived(""), CommandOutcome::Accepted},
        {Arrived("ERROR busy"), CommandOutcome::Refused},
        {Arrived("ERROR"), CommandOutcome::Refused},
        {Reply{Reply::Status::Missing, ""}, CommandOutcome::Missing},
        {Reply{Reply::Status::Missing, "ERR"}, CommandOutcome::Missing},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715::CommandOutcomeOf(c.reply), c.outcome) << c.reply.text;
    }
}

}  // namespace
