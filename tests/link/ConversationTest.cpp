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
using ConversationPhase = Conversation::Phase;
using Status = Reply::Status;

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
        return reply.value_or(Reply{Status::Missing, "<none>"});
    }

    static inline const Conversation::TimePoint kStart{std::chrono::hours{1}};
    Conversation conversation;
};

struct PiecesCase {
    const char* name;
    std::vector<std::string> pieces;  // fed one after another while the reply is awaited
    std::string reply;                // what the exchange gets
    std::uint64_t strayLines;         // whole lines behind it, dropped
};

class ConversationPieces : public ConversationTest,
                           public ::testing::WithParamInterface<PiecesCase> {};

TEST_P(ConversationPieces, TakesTheFirstWholeLineWhereverThePiecesBreak) {
    const PiecesCase& c = GetParam();
    Ask("get_input1\n");
    for (const std::string& piece : c.pieces) {
        conversation.Received(piece, At(10ms));
    }
    const Reply reply = Taken();
    EXPECT_EQ(reply.status, Status::Arrived);
    EXPECT_EQ(reply.text, c.reply);
    EXPECT_EQ(conversation.StrayLines(), c.strayLines);
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConversationPieces,
    ::testing::Values(
        PiecesCase{"WholeLine", {"1\n"}, "1", 0},
        PiecesCase{"ByteByByte", {"1", "2", "3", "\n"}, "123", 0},
        PiecesCase{"CarriageReturnKept", {"42\r", "\n"}, "42\r", 0},
        PiecesCase{"LoneLineEnd", {"\n"}, "", 0},
        PiecesCase{"FullLength", {std::string(255, 'a') + "\n"}, std::string(255, 'a'), 0},
        PiecesCase{"OverLongCut",
                   {std::string(200, 'b'), std::string(200, 'b') + "\n"},
                   std::string(255, 'b'),
                   0},
        PiecesCase{"NulKept", {std::string("a\0b\n", 4)}, std::string("a\0b", 3), 0},
        // Nothing asked for them: the lines behind the reply are dropped, whole or not.
        PiecesCase{"LinesBehindTheReplyDropped", {"first\nsec", "ond\nthi"}, "first", 1}),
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
    EXPECT_EQ(missing.status, Status::Missing);
    EXPECT_EQ(missing.text, "");
}

TEST_F(ConversationTest, LimitCountsFromWhenTheLineIsOut) {
    conversation.Begin("get_input1\n", true, At(0ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Sending);
    conversation.Wrote(4, At(300ms));
    EXPECT_EQ(conversation.Outgoing(), "input1\n");
    conversation.Wrote(7, At(600ms));
    EXPECT_EQ(conversation.Deadline(), At(1600ms));
    conversation.Tick(At(1500ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::AwaitingReply);
}

// A reply that does not come costs its exchange and the quiet after it, in which whatever comes is
// dropped: one limit when the module is silent, longer while it sends. After that nothing is
// owed, and the next exchange gets its own line.
TEST_F(ConversationTest, LostReplyIsFollowedByQuietUntilTheModuleWasSilentForALimit) {
    Ask("get_icnt5\n");
    conversation.Tick(At(1000ms));
    EXPECT_EQ(Taken().status, Status::Missing);
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Quiet);
    EXPECT_EQ(conversation.Deadline(), At(2000ms));
    conversation.Received("55\n", At(1900ms));  // the late answer
    EXPECT_EQ(conversation.StrayLines(), 1u);
    EXPECT_EQ(conversation.Deadline(), At(2900ms));
    conversation.Tick(At(2899ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Quiet);
    conversation.Tick(At(2900ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Idle);

    Ask("get_input6\n", 2900ms);
    conversation.Received("1\n", At(2910ms));
    EXPECT_EQ(Taken().text, "1");

    Ask("get_icnt6\n", 3000ms);
    conversation.Tick(At(4000ms));
    EXPECT_EQ(Taken().status, Status::Missing);
    conversation.Tick(At(4999ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Quiet);
    conversation.Tick(At(5000ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Idle);
}

struct PartLineCase {
    const char* name;
    std::vector<std::pair<std::chrono::milliseconds, std::string>> during;  // bytes and when
    std::chrono::milliseconds quietEnds;
    std::string next;  // what comes after the next line has gone out
};

class ConversationPartLine : public ConversationTest,
                             public ::testing::WithParamInterface<PartLineCase> {};

// "12" cut from "123" is no counter: the exchange ends missing, and the rest of the line is
// dropped whenever it comes, in the quiet or after it; the next exchange gets a line of its own.
TEST_P(ConversationPartLine, IsNoReplyAndItsRestIsDroppedWheneverItComes) {
    const PartLineCase& c = GetParam();
    Ask("get_icnt2\n");
    conversation.Received("12", At(500ms));
    for (const auto& [when, bytes] : c.during) {
        conversation.Tick(At(when));
        conversation.Received(bytes, At(when));
    }
    conversation.Tick(At(1000ms));
    const Reply cut = Taken();
    EXPECT_EQ(cut.status, Status::Missing);
    EXPECT_EQ(cut.text, "12");
    conversation.Tick(At(c.quietEnds - 1ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Quiet);
    conversation.Tick(At(c.quietEnds));
    ASSERT_EQ(conversation.CurrentPhase(), ConversationPhase::Idle);

    Ask("get_input3\n", c.quietEnds);
    conversation.Received(c.next, At(c.quietEnds + 10ms));
    EXPECT_EQ(Taken().text, "0");
}

INSTANTIATE_TEST_SUITE_P(
    Rests, ConversationPartLine,
    ::testing::Values(
        PartLineCase{"RestComesAfterTheQuiet", {}, 2000ms, "3\n0\n"},
        PartLineCase{"RestComesLate", {{1000ms, ""}, {1500ms, "3\n"}}, 2500ms, "0\n"},
        PartLineCase{"RestDribbles", {{1000ms, ""}, {1200ms, "3"}, {1800ms, "\n"}}, 2800ms, "0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The greeting is awaited but not owed: a module may send none, and the password then goes out
// at once. A prompt without a line end is part of a line: it takes the quiet limit, so that it
// can never swallow the answer to the password.
TEST_F(ConversationTest, GreetingThatNeverBeganIsOwedNothingButAPromptTakesTheQuietLimit) {
    conversation.Begin("", false, At(0ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::AwaitingReply);
    conversation.Tick(At(1000ms));
    EXPECT_EQ(Taken().status, Status::Missing);
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Idle);

    conversation.Reset();
    conversation.Begin("", false, At(0ms));
    conversation.Received("Password: ", At(5ms));
    conversation.Tick(At(1000ms));
    EXPECT_EQ(Taken().text, "Password: ");
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Quiet);
    EXPECT_EQ(conversation.Deadline(), At(2000ms));
}

TEST_F(ConversationTest, DistrustedLineIsFollowedByTheQuietLimitFromThen) {
    Ask("get_input1\n");
    conversation.Received("ERROR busy\n", At(300ms));
    EXPECT_EQ(Taken().text, "ERROR busy");
    conversation.Distrust(At(300ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Quiet);
    EXPECT_EQ(conversation.Deadline(), At(1300ms));
}

TEST_F(ConversationTest, BytesWhileNoLineAwaitsItsAnswerAreDroppedAndCounted) {
    conversation.Received("hello\nthere\n", At(0ms));
    conversation.Begin("get_input1\n", true, At(10ms));
    conversation.Received("early\n", At(10ms));  // before the line is out: cannot answer it
    conversation.Wrote(conversation.Outgoing().size(), At(20ms));
    conversation.Received("1\n", At(30ms));
    EXPECT_EQ(Taken().text, "1");
    EXPECT_EQ(conversation.StrayLines(), 3u);
}

TEST_F(ConversationTest, ModuleThatStopsReadingLosesTheConnectionAtTheLimit) {
    conversation.Begin("get_input1\n", true, At(0ms));
    conversation.Wrote(3, At(10ms));
    conversation.Tick(At(999ms));
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Sending);
    conversation.Tick(At(1000ms));
    EXPECT_TRUE(conversation.Lost());
    EXPECT_EQ(Taken().status, Status::Missing);
    EXPECT_EQ(conversation.Outgoing(), "");
}

TEST_F(ConversationTest, EndOfStreamEndsTheExchangeAndEveryLaterOneAtOnce) {
    Ask("get_icnt1\n");
    conversation.Received("12", At(10ms));
    conversation.Ended();
    const Reply cut = Taken();
    EXPECT_EQ(cut.status, Status::Missing);
    EXPECT_EQ(cut.text, "12");
    EXPECT_TRUE(conversation.Lost());
    EXPECT_FALSE(conversation.WantsBytes());

    conversation.Begin("get_icnt2\n", true, At(20ms));
    EXPECT_EQ(conversation.Outgoing(), "");
    EXPECT_FALSE(conversation.Deadline());
    EXPECT_EQ(Taken().status, Status::Missing);
}

TEST_F(ConversationTest, AbandonedExchangeEndsMissingWithoutQuiet) {
    Ask("get_input1\n");
    conversation.Abandon();
    EXPECT_EQ(Taken().status, Status::Missing);
    EXPECT_EQ(conversation.CurrentPhase(), ConversationPhase::Idle);
}

}  // namespace
}  // namespace linktest
