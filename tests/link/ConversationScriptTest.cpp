// SPDX-License-Identifier: MIT
// The conversation against a module whose bytes come at set times, on a clock the test owns: each
// question goes out as soon as the conversation may ask it, and the transcript says when, and
// what it got. Only a line that began after its question went out can answer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "link/Conversation.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using zr715::Conversation;

struct Piece {
    milliseconds at;
    std::string bytes;
};
using Pieces = std::vector<Piece>;
using Lines = std::vector<std::string>;

// `bytes` from `from` on, every `step`, up to `to`.
Pieces Every(milliseconds step, milliseconds from, milliseconds to, const std::string& bytes) {
    Pieces pieces;
    for (milliseconds at = from; at <= to; at += step) {
        pieces.push_back({at, bytes});
    }
    return pieces;
}

Pieces Joined(std::initializer_list<Pieces> parts) {
    Pieces all;
    for (const Pieces& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string Ms(milliseconds offset) {
    return "@" + std::to_string(offset.count());
}

// Runs `questions` in turn against a module that sends `module`, and writes down each question
// with the time it went out ("> line @ms"), what it got ("< text", "< (missing) part"), and how
// it ended: "lost @ms", or "idle @ms" once nothing is left to come or to wait for. Bytes due at
// a moment come in before a question asked at that moment.
Lines Converse(const Pieces& module, const Lines& questions) {
    const Conversation::TimePoint start{std::chrono::hours{1}};
    Conversation conversation;
    Lines transcript;
    const auto take = [&] {
        if (const std::optional<zr715::Reply> reply = conversation.TakeReply()) {
            transcript.push_back(reply->Arrived()      ? "< " + reply->text
                                 : reply->text.empty() ? "< (missing)"
                                                       : "< (missing) " + reply->text);
        }
    };
    std::size_t arrived = 0;
    std::size_t asked = 0;
    milliseconds now{0};
    for (;;) {
        conversation.Tick(start + now);
        take();
        for (; arrived < module.size() && module[arrived].at <= now; ++arrived) {
            conversation.Received(module[arrived].bytes, start + now);
            take();
        }
        if (conversation.Lost()) {
            transcript.push_back("lost " + Ms(now));
            return transcript;
        }
        if (conversation.CurrentPhase() == Conversation::Phase::Idle && asked < questions.size()) {
            const std::string& line = questions[asked++];
            transcript.push_back("> " + line + " " + Ms(now));
            conversation.Begin(line + "\n", true, start + now);
            conversation.Wrote(conversation.Outgoing().size(), start + now);
            continue;
        }
        std::optional<milliseconds> next;
        if (arrived < module.size()) {
            next = module[arrived].at;
        }
        if (const std::optional<Conversation::TimePoint> deadline = conversation.Deadline()) {
            const milliseconds due = std::chrono::duration_cast<milliseconds>(*deadline - start);
            next = next ? std::min(*next, due) : due;
        }
        if (!next || now > 10min) {
            transcript.push_back("idle " + Ms(now));
            return transcript;
        }
        now = *next;
    }
}

struct ScriptCase {
    const char* name;
    Pieces module;
    Lines questions;
    Lines transcript;
};

void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.name;
}

class ConversationScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ConversationScript, NoLineThatBeganBeforeAQuestionAnswersIt) {
    const ScriptCase& c = GetParam();
    EXPECT_EQ(Converse(c.module, c.questions), c.transcript);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ConversationScript,
    ::testing::Values(
        // A module that sends a byte every 900 ms: "222" for counter 2 is cut at the limit, and
        // its tail must not pass for counter 3 (which is "333"). The quiet lasts until the module
        // has been silent for a whole limit.
        ScriptCase{"TrickleSlowerThanTheLimit",
                   {{250ms, "2"},
                    {1150ms, "2"},
                    {2050ms, "2"},
                    {2950ms, "\n"},
                    {4200ms, "3"},
                    {5100ms, "3"},
                    {6000ms, "3"},
                    {6900ms, "\n"}},
                   {"get_icnt2", "get_icnt3"},
                   {"> get_icnt2 @0", "< (missing) 2", "> get_icnt3 @3950", "< (missing) 3",
                    "idle @7900"}},
        // The quiet ended before the rest of "123" came; that rest is still no answer.
        ScriptCase{"PartLineEndsAfterTheQuiet",
                   {{500ms, "12"}, {2300ms, "3\n0\n"}},
                   {"get_icnt1", "get_input2"},
                   {"> get_icnt1 @0", "< (missing) 12", "> get_input2 @2000", "< 0", "idle @2300"}},
        ScriptCase{"PartLineEndsAfterTheQuietInPieces",
                   {{500ms, "12"}, {2300ms, "3"}, {2400ms, "\n"}, {2500ms, "0\n"}},
                   {"get_icnt1", "get_input2"},
                   {"> get_icnt1 @0", "< (missing) 12", "> get_input2 @2000", "< 0", "idle @2500"}},
        // Bytes without their line end before the question: the line they begin is not its
        // answer, however it ends.
        ScriptCase{"StrayPartLineBeforeTheQuestion",
                   {{0ms, "5"}, {300ms, "55\n"}},
                   {"get_icnt5"},
                   {"> get_icnt5 @0", "< (missing)", "idle @2000"}},
        ScriptCase{"StrayPartLineThenTheAnswer",
                   {{0ms, "x"}, {300ms, "\n5"}, {400ms, "5\n"}},
                   {"get_icnt5"},
                   {"> get_icnt5 @0", "< 55", "idle @400"}},
        // A line behind the answer, unfinished when the next question goes out.
        ScriptCase{"PartLineBehindTheAnswer",
                   {{100ms, "1\nEXTRA"}, {300ms, "\n0\n"}},
                   {"get_input1", "get_input2"},
                   {"> get_input1 @0", "< 1", "> get_input2 @100", "< 0", "idle @300"}},
        // Every byte in the quiet pushes its end to a whole limit after it.
        ScriptCase{"BytesWhileQuietPushItsEnd",
                   {{1500ms, "x"}, {2400ms, "y\n"}, {3500ms, "1\n"}},
                   {"get_icnt4", "get_input5"},
                   {"> get_icnt4 @0", "< (missing)", "> get_input5 @3400", "< 1", "idle @3500"}},
        ScriptCase{"LateLineWhileQuietPushesItsEnd",
                   {{1900ms, "44\n"}, {2950ms, "1\n"}},
                   {"get_icnt4", "get_input5"},
                   {"> get_icnt4 @0", "< (missing)", "> get_input5 @2900", "< 1", "idle @2950"}},
        // The quiet after a lost reply may last at most ten limits from its start (1000 ms).
        ScriptCase{"NeverSilentModuleIsLostAtTheBound",
                   Every(600ms, 500ms, 20000ms, "1"),
                   {"get_icnt1", "get_icnt2"},
                   {"> get_icnt1 @0", "< (missing) 1", "lost @11000"}},
        ScriptCase{"ModuleSilentJustWithinTheBound",
                   Every(600ms, 500ms, 9500ms, "1"),
                   {"get_icnt1", "get_icnt2"},
                   {"> get_icnt1 @0", "< (missing) 1", "> get_icnt2 @10500", "< (missing)",
                    "idle @12500"}},
        ScriptCase{"NeverSilentModuleSendingLines",
                   Joined({{{100ms, "1\n"}}, Every(300ms, 1200ms, 20000ms, "garbage\n")}),
                   {"get_input1", "get_icnt1"},
                   {"> get_input1 @0", "< 1", "> get_icnt1 @100", "< (missing)", "lost @11100"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that begin a line while the question is still going out cannot answer it either.
TEST(ConversationSendingTest, LineBegunWhileTheQuestionGoesOutIsNoAnswer) {
    const Conversation::TimePoint start{std::chrono::hours{1}};
    Conversation conversation;
    conversation.Begin("get_input1\n", true, start);
    conversation.Wrote(4, start);
    conversation.Received("ea", start + 10ms);
    conversation.Wrote(conversation.Outgoing().size(), start + 20ms);
    conversation.Received("rly\n", start + 30ms);
    EXPECT_FALSE(conversation.TakeReply());
    conversation.Received("1\n", start + 40ms);
    const std::optional<zr715::Reply> reply = conversation.TakeReply();
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->Arrived());
    EXPECT_EQ(reply->text, "1");
    EXPECT_EQ(conversation.StrayLines(), 1u);
}

}  // namespace
}  // namespace linktest
