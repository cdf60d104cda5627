// SPDX-License-Identifier: MIT
#include "module/LineAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "module/ModuleProtocol.h"

namespace {

using zr715module::kMaxLineLength;
using zr715module::LineAssembler;
using Lines = std::vector<std::pair<std::string, bool>>;  // line, over-long

// Every line taken as soon as it is whole.
Lines FeedAll(const std::vector<std::string>& pieces, std::size_t limit = kMaxLineLength) {
    LineAssembler assembler(limit);
    Lines lines;
    for (const std::string& piece : pieces) {
        assembler.Append(piece);
        while (const std::optional<LineAssembler::Line> line = assembler.Take()) {
            lines.emplace_back(line->text, line->overLong);
        }
    }
    return lines;
}

TEST(LineAssembler, SplitsAtLineFeedsWhereverThePiecesBreak) {
    struct Case {
        std::vector<std::string> pieces;
        Lines lines;
    };
    const Case cases[] = {
        {{"get_input1\n"}, {{"get_input1", false}}},
        {{"get_", "input1", "\n"}, {{"get_input1", false}}},
        {{"a\nb\n\nc"}, {{"a", false}, {"b", false}, {"", false}}},
        {{"pw\r\n", "x\r\r\n"}, {{"pw", false}, {"x\r", false}}},
        {{"\r", "\n"}, {{"", false}}},
        {{"no line feed"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeedAll(c.pieces), c.lines);
    }
}

TEST(LineAssembler, KeepsOnlyTheStartOfAnOverLongLineAndRecoversAfterIt) {
    const std::string flood(3 * kMaxLineLength, 'x');
    const Lines lines = FeedAll({flood, flood, "\nquit\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, std::string(kMaxLineLength, 'x'));
    EXPECT_TRUE(lines[0].second);
    EXPECT_EQ(lines[1], (std::pair<std::string, bool>{"quit", false}));
}

TEST(LineAssembler, ALineOfExactlyTheLimitIsNotOverLong) {
    const std::string full(kMaxLineLength, 'y');
    const Lines lines = FeedAll({full, "\n"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, full);
    EXPECT_FALSE(lines[0].second);
}

// The CR a terminal puts before the LF is not part of the line, so it does not count towards the
// limit, however the bytes are cut.
TEST(LineAssembler, TheLimitCountsTheLineWithoutItsEnd) {
    constexpr std::size_t kLimit = 8;
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        Lines lines;
    };
    const Case cases[] = {
        {"LimitAndCrLf", {"12345678\r\n"}, {{"12345678", false}}},
        {"LimitAndCrThenLf", {"12345678\r", "\n"}, {{"12345678", false}}},
        {"OneMoreAndCrLf", {"123456789\r\n"}, {{"12345678", true}}},
        {"OneMoreInPieces", {"12345", "6789", "\n"}, {{"12345678", true}}},
        {"LimitThenCrAsText", {"12345678\r\r\n"}, {{"12345678", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeedAll(c.pieces, kLimit), c.lines);
    }
}

// A reader that is not ready leaves whole lines waiting, counted in Held() with their ends, and
// takes them later in order; an endless line is held only up to the limit and its CR.
TEST(LineAssembler, HoldsWaitingLinesAndBoundsAnUnfinishedOne) {
    LineAssembler waiting(kMaxLineLength);
    waiting.Append("get_input1\r\nget_icnt1\nget_");
    EXPECT_EQ(waiting.Held(), 26u);
    ASSERT_EQ(waiting.Take().value_or(LineAssembler::Line{}).text, "get_input1");
    EXPECT_EQ(waiting.Held(), 14u);
    waiting.Append("input2\n");
    EXPECT_EQ(waiting.Take().value_or(LineAssembler::Line{}).text, "get_icnt1");
    EXPECT_EQ(waiting.Take().value_or(LineAssembler::Line{}).text, "get_input2");
    EXPECT_FALSE(waiting.Take());
    EXPECT_EQ(waiting.Held(), 0u);

    constexpr std::size_t kLimit = 8;
    LineAssembler endless(kLimit);
    for (int i = 0; i < 100; ++i) {
        endless.Append("xxxxx");
        EXPECT_FALSE(endless.Take());
        EXPECT_LE(endless.Held(), kLimit + 1);
    }
    endless.Append("\nquit\n");
    const std::optional<LineAssembler::Line> first = endless.Take();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->overLong);
    const std::optional<LineAssembler::Line> second = endless.Take();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "quit");
    EXPECT_FALSE(second->overLong);
}

}  // namespace
