// SPDX-License-Identifier: MIT
// The conversation fed by hand: bytes in pieces, and a clock the test owns. No sockets, no
// sleeps; every deadline is hit to the millisecond.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "link/Conversation.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Conversation;
using zr715::Reply;
using Phase = Conversation::Phase;

class ConversationTest : public ::testing::Test {
  protected:
    Conversation::TimePoint At(std::chrono::milliseconds offset) const { return kStart + offset; }

    // Starts an exchange at `offset` and lets its whole line go out at once.
    void Ask(const std::string& line, std::chrono::milliseconds offset = 0ms) {
        conversation.Begin(line, true, At(offset));
        conversation.Wrote(conversation.Outgoing().size(), At(offset));
    }
    Reply Taken() {
        const std::optional<Reply> reply = conversation.TakeReply();
        EXPECT_TRUE(reply.has_value()) << "the exchange has not ended";
        return reply.value_or(Reply{false, "<none>"});
    }

    static inline const Conversation::TimePoint kStart{std::chrono::hours{1}};
    Conversation conversation;
};

struct PiecesCase {
    const char* name;
    std::vector<std::string> pieces;   // fed one after another during the first exchange
    std::vector<std::string> replies;  // what consecutive exchanges get, all arrived
};

class ConversationPieces : public ConversationTest,
                           public ::testing::WithParamInterface<PiecesCase> {};

TEST_P(ConversationPieces, CutsLinesWhereverThePiecesBreak) {
    const PiecesCase& c = GetParam();
    Ask("get_input1\n");
    for (const std::string& piece : c.pieces) {
        conversation.Received(piece, At(10ms));
    }
    for (std::size_t i = 0; i < c.replies.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            Ask("get_input1\n", 20ms);
        }
        const Reply reply = Taken();
        EXPECT_TRUE(reply.arrived);
        EXPECT_EQ(reply.text, c.replies[i]);
    }
    EXPECT_EQ(conversation.CurrentPhase(), Phase::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConversationPieces,
    ::testing::Values(
        PiecesCase{"WholeLine", {"1\n"}, {"1"}},
        PiecesCase{"ByteByByte", {"1", "2", "3", "\n"}, {"123"}},
        PiecesCase{"CarriageReturnKept", {"42\r", "\n"}, {"42\r"}},
        PiecesCase{"LoneLineEnd", {"\n"}, {""}},
        PiecesCase{"TwoLinesInOnePiece", {"first\nsec", "ond\n"}, {"first", "second"}},
        PiecesCase{"FullLength", {std::string(255, 'a') + "\n"}, {std::string(255, 'a')}},
        PiecesCase{"OverLongCutAndInStep",
                   {std::string(200, 'b'), std::string(200, 'b') + "\nnext\n"},
                   {std::string(255, 'b'), "next"}},
        PiecesCase{"NulKept", {std::string("a\0b\n", 4)}, {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversationTest, ReplyWithinTheLimitArrivesAndOneAtTheLimitIsMissing) {
    Ask("get_icnt1\n");
    conversation.Tick(At(999ms));
    conversation.Received("7\n", At(999ms));
    EXPECT_EQ(Taken().text, "7");

    Ask("get_icnt2\n", 1000ms);
    conversation.Tick(At(1999ms));
    EXPECT_FALSE(conversation.TakeReply());
    conversation.Tick(At(2000ms));
    const Reply missing = Taken();
    EXPECT_FALSE(missing.arrived);
    EXPECT_EQ(missing.text, "");
}

TEST_F(ConversationTest, LimitCountsFromWhenTheLineIsOut) {
    conversation.Begin("get_input1\n", true, At(0ms));
    EXPECT_EQ(conversation.CurrentPhase(), Phase::Sending);
    conversation.Wrote(4, At(300ms));
    EXPECT_EQ(conversation.Outgoing(), "input1\n");
    conversation.Wrote(7, At(600ms));
    EXPECT_EQ(conversation.Deadline(), At(1600ms));
    conversation.Tick(At(1500ms));
    EXPECT_EQ(conversation.CurrentPhase(), Phase::AwaitingReply);
}

// One reply later than its limit must not become the answer of the exchanges after it.
TEST_F(ConversationTest, LateLineIsDroppedAndTheNextExchangeGetsItsOwn) {
    Ask("get_input1\n");
    conversation.Tick(At(1000ms));
    EXPECT_FALSE(Taken().arrived);

    Ask("get_icnt1\n", 1000ms);
    conversation.Received("1\n", At(1200ms));  // the late answer to get_input1
    EXPECT_FALSE(conversation.TakeReply());
    EXPECT_TRUE(conversation.WantsBytes());
    conversation.Received("111\n", At(1210ms));
    EXPECT_EQ(Taken().text, "111");

    Ask("get_input2\n", 1300ms);
    conversation.Received("0\n", At(1310ms));
    EXPECT_EQ(Taken().text, "0");
}

TEST_F(ConversationTest, LineCutByTheLimitIsThatReplyAndItsRestIsDropped) {
    Ask("get_icnt1\n");
    conversation.Received("12", At(500ms));
    conversation.Tick(At(1000ms));
    const Reply cut = Taken();
    EXPECT_FALSE(cut.arrived);
    EXPECT_EQ(cut.text, "12");

    Ask("get_icnt2\n", 1000ms);
    conversation.Received("34\n56\n", At(1100ms));
    EXPECT_EQ(Taken().text, "56");
}

// Two answers missing in a row: both lines are dropped when they come, in one piece or two.
TEST_F(ConversationTest, EveryMissedAnswerIsDroppedInTurn) {
    Ask("get_input1\n");
    conversation.Tick(At(1000ms));
    Taken();
    Ask("get_icnt1\n", 1000ms);
    conversation.Tick(At(2000ms));
    Taken();
    Ask("get_input2\n", 2000ms);
    conversation.Received("late1\nla", At(2100ms));
    conversation.Received("te2\nown\n", At(2200ms));
    EXPECT_EQ(Taken().text, "own");
}

// The greeting is awaited but not owed: a module may send none, and then the first line after
// the password is the answer to it.
TEST_F(ConversationTest, MissingGreetingIsNotOwed) {
    conversation.Begin("", false, At(0ms));
    EXPECT_EQ(conversation.CurrentPhase(), Phase::AwaitingReply);
    conversation.Tick(At(1000ms));
    EXPECT_FALSE(Taken().arrived);
    Ask("secret\n", 1000ms);
    conversation.Received("OK\n", At(1010ms));
    EXPECT_EQ(Taken().text, "OK");
}

TEST_F(ConversationTest, ModuleThatStopsReadingLosesTheConnectionAtTheLimit) {
    conversation.Begin("get_input1\n", true, At(0ms));
    conversation.Wrote(3, At(10ms));
    conversation.Tick(At(999ms));
    EXPECT_EQ(conversation.CurrentPhase(), Phase::Sending);
    conversation.Tick(At(1000ms));
    EXPECT_TRUE(conversation.Lost());
    EXPECT_FALSE(Taken().arrived);
    EXPECT_EQ(conversation.Outgoing(), "");
}

TEST_F(ConversationTest, EndOfStreamEndsTheExchangeWithWhatCameAndEveryLaterOneAtOnce) {
    Ask("get_icnt1\n");
    conversation.Received("12", At(10ms));
    conversation.Ended();
    const Reply cut = Taken();
    EXPECT_FALSE(cut.arrived);
    EXPECT_EQ(cut.text, "12");
    EXPECT_TRUE(conversation.Lost());

    conversation.Begin("get_icnt2\n", true, At(20ms));
    EXPECT_EQ(conversation.Outgoing(), "");
    EXPECT_FALSE(conversation.Deadline());
    EXPECT_FALSE(Taken().arrived);
}

// What follows a reply stays for the next exchange; until then the driver need not read.
TEST_F(ConversationTest, BytesBehindTheReplyWaitForTheNextExchange) {
    Ask("get_input1\n");
    conversation.Received("1\n0\n", At(10ms));
    EXPECT_EQ(Taken().text, "1");
    EXPECT_FALSE(conversation.WantsBytes());
    conversation.Begin("get_input2\n", true, At(20ms));
    EXPECT_FALSE(conversation.WantsBytes());
    conversation.Wrote(conversation.Outgoing().size(), At(20ms));
    EXPECT_EQ(Taken().text, "0");
    Ask("get_input3\n", 30ms);
    EXPECT_TRUE(conversation.WantsBytes());
}

TEST_F(ConversationTest, AbandonedExchangeOwesItsLine) {
    Ask("get_input1\n");
    conversation.Abandon();
    EXPECT_FALSE(Taken().arrived);
    Ask("get_input2\n", 10ms);
    conversation.Received("1\n0\n", At(20ms));
    EXPECT_EQ(Taken().text, "0");
}

}  // namespace
}  // namespace linktest
