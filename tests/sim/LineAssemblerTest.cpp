// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/LineAssembler.h"
#include "sim/ModuleProtocol.h"

namespace {

using Lines = std::vector<std::pair<std::string, bool>>;  // line, over-long

// One assembler takes all pieces, so an unfinished line carries over to the next piece. Text after
// the last line feed is never reported.
Lines FeedAll(const std::vector<std::string>& pieces) {
    zr715sim::LineAssembler assembler;
    Lines lines;
    for (const std::string& piece : pieces) {
        assembler.Feed(piece, [&](const std::string& line, bool overLong) {
            lines.emplace_back(line, overLong);
        });
    }
    return lines;
}

TEST(LineAssembler, SplitsAtLineFeedsWhereverThePiecesBreak) {
    struct Case {
        std::vector<std::string> pieces;
        Lines lines;
    };
    // An empty line is reported, while the unfinished "c" is not. Only one CR before the line feed
    // is dropped, so "x\r\r\n" gives "x\r", and that works even when CR and LF come in separate
    // pieces.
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
    const std::string flood(3 * zr715sim::kMaxLineLength, 'x');
    // Six times the limit arrives in two pieces but is reported once, cut to the limit; "quit"
    // after it comes through whole.
    const Lines lines = FeedAll({flood, flood, "\nquit\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, std::string(zr715sim::kMaxLineLength, 'x'));
    EXPECT_TRUE(lines[0].second);
    EXPECT_EQ(lines[1], (std::pair<std::string, bool>{"quit", false}));
}

TEST(LineAssembler, ALineOfExactlyTheLimitIsNotOverLong) {
    const std::string full(zr715sim::kMaxLineLength, 'y');
    // The line feed comes separately, so a full buffer alone must not mark the line as over-long.
    const Lines lines = FeedAll({full, "\n"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, full);
    EXPECT_FALSE(lines[0].second);
}

}  // namespace
