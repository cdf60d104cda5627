// SPDX-License-Identifier: MIT
// The session's operations fed by hand: which lines go out, one at a time and in order, what
// the replies mean, and when the quit line is due.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "link/Session.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Operation;
using zr715::OperationKind;
using zr715::Session;

class SessionTest : public ::testing::Test {
  protected:
    // Sends what is due, answers it with `reply` and returns the line that went out.
    std::string AnswerNext(const std::string& reply) {
        const std::string line(session.Outgoing());
        session.Wrote(line.size(), now);
        if (!reply.empty()) {
            session.Received(reply, now);
        }
        return line;
    }
    std::vector<Operation> Finished() {
        std::vector<Operation> operations;
        while (std::optional<Operation> operation = session.TakeFinished()) {
            operations.push_back(std::move(*operation));
        }
        return operations;
    }
    void LogIn() {
        session.Push(Operation::LogIn("pw"), now);
        session.Received("ZR715\n", now);
        AnswerNext("OK\n");
        ASSERT_TRUE(session.LoggedIn());
        Finished();
    }

    Session::TimePoint now{std::chrono::hours{1}};
    Session session;
};

struct SequenceCase {
    const char* name;
    Operation operation;
    std::vector<std::string> lines;
};

class SessionSequences : public SessionTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SessionSequences, SendsTheLinesOfTheOperationOneAtATime) {
    const SequenceCase& c = GetParam();
    session.Push(c.operation, now);
    for (const std::string& expected : c.lines) {
        EXPECT_FALSE(session.Idle());
        EXPECT_EQ(AnswerNext("0\n"), expected);
    }
    EXPECT_EQ(session.Outgoing(), "");
    const std::vector<Operation> finished = Finished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].EveryOwedReplyArrived());
    EXPECT_TRUE(session.Idle());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SessionSequences,
    ::testing::Values(
        SequenceCase{"ReadChannel", Operation::ReadChannel(3), {"get_input3\n", "get_icnt3\n"}},
        SequenceCase{"SwitchOn",
                     Operation::SwitchOutput(5, true),
                     {"set_output5=1\n", "get_input5\n", "get_icnt5\n"}},
        SequenceCase{"SwitchOff",
                     Operation::SwitchOutput(8, false),
                     {"set_output8=0\n", "get_input8\n", "get_icnt8\n"}},
        SequenceCase{"Clear", Operation::ClearCounter(1), {"set_icnt1=0\n"}},
        SequenceCase{"RawLine", Operation::SendLine("hello"), {"hello\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, RepliesLandInTheirOperationInOrder) {
    LogIn();
    session.Push(Operation::ReadChannel(1), now);
    session.Push(Operation::SwitchOutput(2, true), now);
    session.Push(Operation::ReadChannel(3), now);
    // The module may answer everything at once; each operation still gets its own lines.
    for (const char* reply : {"1\n", "11\n", "OK\n", "0\n", "22\n", "1\n", "33\r\n"}) {
        AnswerNext(reply);
    }
    const std::vector<Operation> finished = Finished();
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[0].InputReply().text, "1");
    EXPECT_EQ(finished[0].CounterReply().text, "11");
    EXPECT_EQ(finished[1].Kind(), OperationKind::SwitchOutput);
    EXPECT_EQ(finished[1].CommandReply().text, "OK");
    EXPECT_EQ(finished[1].InputReply().text, "0");
    EXPECT_EQ(finished[1].CounterReply().text, "22");
    EXPECT_EQ(finished[2].Channel(), 3);
    EXPECT_EQ(finished[2].CounterReply().text, "33\r");
}

struct LoginCase {
    const char* name;
    std::string greetingAndAnswer;
    bool accepted;
};

class SessionLogin : public SessionTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SessionLogin, AcceptsAnAnswerBeginningWithOkInAnyCase) {
    const LoginCase& c = GetParam();
    session.Push(Operation::LogIn("secret"), now);
    session.Received(c.greetingAndAnswer, now);
    EXPECT_EQ(AnswerNext(""), "secret\n");
    const std::vector<Operation> finished = Finished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].LoginAccepted(), c.accepted);
    EXPECT_EQ(session.LoggedIn(), c.accepted);
    EXPECT_EQ(session.Leave(), c.accepted ? "quit\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionLogin,
                         ::testing::Values(LoginCase{"Upper", "hi\nOK\n", true},
                                           LoginCase{"MixedWithText", "hi\noK there\n", true},
                                           LoginCase{"OnlyO", "hi\nO\n", false},
                                           LoginCase{"Empty", "hi\n\n", false},
                                           LoginCase{"Refused", "hi\nERROR\n", false},
                                           // The second greeting line is taken for the answer.
                                           LoginCase{"TwoLineGreeting", "hi\nthere\nOK\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, LeaveForgetsTheQueueAndSaysGoodbyeOnlyOnALiveLogin) {
    LogIn();
    session.Push(Operation::ReadChannel(1), now);
    session.Push(Operation::ReadChannel(2), now);
    EXPECT_EQ(session.Pending(), 2u);
    EXPECT_EQ(session.Leave(), "quit\n");
    EXPECT_TRUE(session.Idle());
    EXPECT_EQ(session.Outgoing(), "");

    session.Ended(now);
    EXPECT_EQ(session.Leave(), "");
}

// A line half out is finished before the quit line, so the module never reads the two as one.
TEST_F(SessionTest, LeaveFinishesAHalfSentLineBeforeTheQuitLine) {
    LogIn();
    session.Push(Operation::ReadChannel(6), now);
    session.Wrote(4, now);
    EXPECT_EQ(session.Leave(), "input6\nquit\n");
}

// Once the module has gone, every queued operation ends at once, with its replies missing.
TEST_F(SessionTest, LostConnectionEndsEveryOperationMissing) {
    LogIn();
    session.Push(Operation::ReadChannel(1), now);
    session.Push(Operation::ClearCounter(2), now);
    session.Ended(now);
    const std::vector<Operation> finished = Finished();
    ASSERT_EQ(finished.size(), 2u);
    for (const Operation& operation : finished) {
        EXPECT_FALSE(operation.EveryOwedReplyArrived());
    }
    EXPECT_TRUE(session.Lost());
}

TEST_F(SessionTest, MissingReplyEndsItsExchangeAndTheOperationGoesOn) {
    LogIn();
    session.Push(Operation::ReadChannel(4), now);
    session.Wrote(session.Outgoing().size(), now);
    now += 1000ms;
    session.Tick(now);
    EXPECT_EQ(AnswerNext("1\n9\n"), "get_icnt4\n");  // the late "1" is dropped
    const std::vector<Operation> finished = Finished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].InputReply().arrived);
    EXPECT_EQ(finished[0].CounterReply().text, "9");
    EXPECT_FALSE(finished[0].EveryOwedReplyArrived());
}

}  // namespace
}  // namespace linktest
