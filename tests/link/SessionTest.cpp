// SPDX-License-Identifier: MIT
// The session fed by hand: its phases from connect to goodbye, which lines go out, one at a time
// and in order, what the replies mean, and what it tells its program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "link/Session.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::LoginOutcome;
using zr715::Operation;
using zr715::OperationKind;
using zr715::Session;
using SessionPhase = Session::Phase;
using Status = zr715::Reply::Status;

class SessionTest : public ::testing::Test {
  protected:
    void Connect() {
        session.Open(now);
        session.Connected(now);
    }
    // Sends what is due, answers it with `reply` and returns the line that went out.
    std::string AnswerNext(const std::string& reply) {
        const std::string line(session.Outgoing());
        session.Wrote(line.size(), now);
        if (!reply.empty()) {
            session.Received(reply, now);
        }
        return line;
    }
    std::vector<zr715::SessionEvent> Events() {
        std::vector<zr715::SessionEvent> events;
        while (std::optional<zr715::SessionEvent> event = session.TakeEvent()) {
            events.push_back(std::move(*event));
        }
        return events;
    }
    std::vector<Operation> Ended() {
        std::vector<Operation> operations;
        for (zr715::SessionEvent& event : Events()) {
            if (auto* ended = std::get_if<zr715::OperationEnded>(&event)) {
                operations.push_back(std::move(ended->operation));
            }
        }
        return operations;
    }
    void LogIn() {
        Connect();
        session.Push(Operation::LogIn("pw"), now);
        session.Received("ZR715\n", now);
        AnswerNext("OK\n");
        ASSERT_EQ(session.CurrentPhase(), SessionPhase::Ready);
        Events();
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
    LogIn();
    session.Push(c.operation, now);
    for (const std::string& expected : c.lines) {
        EXPECT_FALSE(session.Idle());
        EXPECT_EQ(AnswerNext("0\n"), expected);
    }
    EXPECT_EQ(session.Outgoing(), "");
    const std::vector<Operation> ended = Ended();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].MissingReplies(), 0);
    EXPECT_TRUE(session.Idle());
}

std::vector<std::string> FullPollLines() {
    std::vector<std::string> lines;
    for (int channel = 1; channel <= 8; ++channel) {
        lines.push_back("get_input" + std::to_string(channel) + "\n");
        lines.push_back("get_icnt" + std::to_string(channel) + "\n");
    }
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SessionSequences,
    ::testing::Values(
        SequenceCase{"ReadChannel", Operation::ReadChannel(3), {"get_input3\n", "get_icnt3\n"}},
        SequenceCase{"FullPoll", Operation::FullPoll(), FullPollLines()},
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
    for (const char* reply : {"1\n", "11\n", "OK\n", "0\n", "22\n", "1\n", "33\r\n"}) {
        AnswerNext(reply);
    }
    const std::vector<Operation> ended = Ended();
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[0].InputReply(1).text, "1");
    EXPECT_EQ(ended[0].CounterReply(1).text, "11");
    EXPECT_EQ(ended[1].Kind(), OperationKind::SwitchOutput);
    EXPECT_EQ(ended[1].CommandReply().text, "OK");
    EXPECT_EQ(ended[1].InputReply(2).text, "0");
    EXPECT_EQ(ended[1].CounterReply(2).text, "22");
    EXPECT_EQ(ended[2].Channel(), 3);
    EXPECT_EQ(ended[2].CounterReply(3).text, "33\r");
}

struct LoginCase {
    const char* name;
    std::string answer;  // "" : none comes
    LoginOutcome outcome;
};

class SessionLogin : public SessionTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SessionLogin, AcceptsAnAnswerBeginningWithOkInAnyCase) {
    const LoginCase& c = GetParam();
    Connect();
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::Greeting);
    session.Push(Operation::LogIn("secret"), now);
    session.Received("hi\n", now);
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::LoggingIn);
    EXPECT_EQ(AnswerNext(c.answer), "secret\n");
    if (c.answer.empty()) {
        now += 1000ms;
        session.Tick(now);
    }
    const std::vector<Operation> ended = Ended();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].Login(), c.outcome);
    const bool accepted = c.outcome == LoginOutcome::Accepted;
    EXPECT_EQ(session.LoggedIn(), accepted);
    EXPECT_EQ(session.CurrentPhase(), accepted ? SessionPhase::Ready : SessionPhase::LoggingIn);
    session.Leave(now);
    EXPECT_EQ(session.Outgoing(), accepted ? "quit\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionLogin,
                         ::testing::Values(LoginCase{"Upper", "OK\n", LoginOutcome::Accepted},
                                           LoginCase{"MixedWithText", "oK there\n",
                                                     LoginOutcome::Accepted},
                                           LoginCase{"OnlyO", "O\n", LoginOutcome::Refused},
                                           LoginCase{"Empty", "\n", LoginOutcome::Refused},
                                           LoginCase{"Refused", "ERROR\n", LoginOutcome::Refused},
                                           LoginCase{"NoAnswer", "", LoginOutcome::NoAnswer}),
                         [](const auto& info) { return std::string(info.param.name); });

// The goodbye: the quit line once logged in on a live connection, bounded by the reply limit;
// nothing otherwise. Either way the session ends closed.
TEST_F(SessionTest, LeaveSaysGoodbyeOnlyOnALiveLoginAndEndsClosed) {
    LogIn();
    session.Push(Operation::ReadChannel(1), now);
    session.Push(Operation::ReadChannel(2), now);
    EXPECT_EQ(session.Pending(), 2u);
    session.Leave(now);
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::Leaving);
    EXPECT_EQ(session.Pending(), 0u);
    EXPECT_EQ(session.Outgoing(), "quit\n");
    EXPECT_FALSE(session.WantsBytes());
    session.Wrote(2, now);
    EXPECT_EQ(session.Outgoing(), "it\n");
    session.Wrote(3, now);
    EXPECT_TRUE(session.Closed());
    EXPECT_TRUE(Events().empty());

    // A module that takes nothing more is left once the limit has run out.
    LogIn();
    session.Leave(now);
    EXPECT_EQ(session.Deadline(), now + 1000ms);
    session.Tick(now + 999ms);
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::Leaving);
    session.Tick(now + 1000ms);
    EXPECT_TRUE(session.Closed());

    // Lost, or never logged in: closed at once, nothing said.
    LogIn();
    session.Ended(now);
    session.Leave(now);
    EXPECT_TRUE(session.Closed());
    EXPECT_EQ(session.Outgoing(), "");
    Connect();
    session.Leave(now);
    EXPECT_TRUE(session.Closed());
}

// A line half out is finished before the quit line, so the module never reads the two as one.
TEST_F(SessionTest, LeaveFinishesAHalfSentLineBeforeTheQuitLine) {
    LogIn();
    session.Push(Operation::ReadChannel(6), now);
    session.Wrote(4, now);
    session.Leave(now);
    EXPECT_EQ(session.Outgoing(), "input6\nquit\n");
}

// The module greets as soon as the connection is up, often before the program has pushed its
// login. A driver reads only while the session wants bytes; what it leaves stays in the socket.
// The greeting must go to the login whenever it came: dropped as stray, the login would wait a
// whole limit for a greeting that came already.
TEST_F(SessionTest, AGreetingThatCameBeforeTheLoginIsTheLogins) {
    Connect();
    std::string socket = "ZR715 ready\n";
    const auto driverReads = [&] {
        if (session.WantsBytes() && !socket.empty()) {
            session.Received(socket, now);
            socket.clear();
        }
    };
    driverReads();
    session.Push(Operation::LogIn("pw"), now);
    driverReads();
    EXPECT_EQ(session.Outgoing(), "pw\n");
    EXPECT_EQ(session.StrayLines(), 0u);
    AnswerNext("OK\n");
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::Ready);
    EXPECT_EQ(session.StrayLines(), 0u);
}

TEST_F(SessionTest, ConnectIsBoundedByTheConnectLimit) {
    session.Open(now);
    session.Push(Operation::LogIn("pw"), now);
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::Connecting);
    EXPECT_EQ(session.Deadline(), now + 20s);
    EXPECT_FALSE(session.WantsBytes());
    session.Tick(now + 20s - 1ms);
    EXPECT_EQ(session.CurrentPhase(), SessionPhase::Connecting);
    session.Tick(now + 20s);
    EXPECT_TRUE(session.Closed());
    const std::vector<zr715::SessionEvent> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(std::get<zr715::ConnectEnded>(events[0]).connected);
    EXPECT_EQ(std::get<zr715::OperationEnded>(events[1]).operation.Login(), LoginOutcome::NoAnswer);
}

// Once the module has gone, every queued operation ends at once, with its replies missing, and
// the loss is told once.
TEST_F(SessionTest, LostConnectionEndsEveryOperationMissing) {
    LogIn();
    session.Push(Operation::ReadChannel(1), now);
    session.Push(Operation::ClearCounter(2), now);
    session.Ended(now);
    const std::vector<zr715::SessionEvent> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<zr715::ConnectionLost>(events[0]));
    EXPECT_EQ(std::get<zr715::OperationEnded>(events[1]).operation.MissingReplies(), 2);
    EXPECT_EQ(std::get<zr715::OperationEnded>(events[2]).operation.MissingReplies(), 1);
    EXPECT_TRUE(session.Lost());
    EXPECT_FALSE(session.WantsBytes());
    session.Push(Operation::ReadChannel(3), now);
    EXPECT_EQ(Ended().size(), 1u);
}

// Our own questions that go unanswered count in a row; a raw line passed on for someone else
// neither counts nor ends the count, answered or not.
TEST_F(SessionTest, MissedInARowCountsOnlyOurOwnQuestions) {
    LogIn();
    const auto unanswered = [&](Operation operation) {
        session.Push(std::move(operation), now);
        AnswerNext("");
        // The reply's limit, then the quiet after it.
        for (int limit = 0; limit < 2; ++limit) {
            now += session.Limit();
            session.Tick(now);
        }
        EXPECT_EQ(Ended().size(), 1u);
    };
    unanswered(Operation::ClearCounter(1));
    EXPECT_EQ(session.MissedInARow(), 1);
    for (int line = 0; line < 4; ++line) {
        unanswered(Operation::SendLine("hush"));
    }
    EXPECT_EQ(session.MissedInARow(), 1);
    session.Push(Operation::SendLine("hello"), now);
    AnswerNext("hi\n");
    EXPECT_EQ(Ended().size(), 1u);
    EXPECT_EQ(session.MissedInARow(), 1);
    unanswered(Operation::ClearCounter(2));
    EXPECT_EQ(session.MissedInARow(), 2);
}

// A command given while a poll runs goes next, between two of the poll's exchanges; the poll then
// goes on where it stopped, and its readings stay its own.
TEST_F(SessionTest, InterjectionRunsBetweenExchangesAndThePollGoesOn) {
    LogIn();
    session.Push(Operation::FullPoll(), now);
    EXPECT_EQ(AnswerNext("1\n"), "get_input1\n");
    session.Wrote(session.Outgoing().size(), now);  // get_icnt1 is out
    session.Interject(Operation::SwitchOutput(5, true), now);
    EXPECT_EQ(session.Outgoing(), "");  // the exchange in flight goes first
    session.Received("111\n", now);
    for (const auto& [line, reply] : std::vector<std::pair<std::string, std::string>>{
             {"set_output5=1\n", "OK\n"}, {"get_input5\n", "1\n"}, {"get_icnt5\n", "5\n"}}) {
        EXPECT_EQ(AnswerNext(reply), line);
    }
    std::vector<Operation> ended = Ended();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].Kind(), OperationKind::SwitchOutput);
    EXPECT_EQ(ended[0].CounterReply(5).text, "5");

    const std::vector<std::string> lines = FullPollLines();
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(AnswerNext(std::to_string(i) + "\n"), lines[i]);
    }
    ended = Ended();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].Kind(), OperationKind::FullPoll);
    EXPECT_EQ(ended[0].CounterReply(1).text, "111");
    EXPECT_EQ(ended[0].InputReply(5).text, "8");
}

TEST_F(SessionTest, TellsEachChannelAsSoonAsBothItsRepliesAreIn) {
    session = Session({1000ms, zr715::ReplyCheck::Shape, true});
    LogIn();
    session.Push(Operation::FullPoll(), now);
    AnswerNext("1\n");
    EXPECT_TRUE(Events().empty());
    AnswerNext("ERROR\n");
    const std::vector<zr715::SessionEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    const auto& channel = std::get<zr715::ChannelAnswered>(events[0]);
    EXPECT_EQ(channel.channel, 1);
    EXPECT_EQ(channel.input.status, Status::Arrived);
    EXPECT_EQ(channel.counter.status, Status::Unfit);
    EXPECT_EQ(channel.counter.text, "ERROR");
}

}  // namespace
}  // namespace linktest
