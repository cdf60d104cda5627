// SPDX-License-Identifier: MIT
#include "bridge/serve/ServedClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zr715bridge::ServedClient;

constexpr char kPassword[] = "module-secret";
const ServedClient::TimePoint kStart{};

// A client of the bridge with a module that answers each line with "<line>!" at once, unless
// told otherwise; the test owns the clock.
class Conversation {
  public:
    explicit Conversation(std::string lineEnd = "\n") : m_client(kPassword, lineEnd, kStart) {}

    // What the client is sent now, as if the socket took all of it.
    std::string Sent() {
        std::string sent(m_client.Outgoing());
        m_client.Wrote(sent.size(), m_now);
        return sent;
    }
    void Send(std::string_view bytes) {
        ASSERT_LE(bytes.size(), m_client.Room());
        m_client.Received(bytes, m_now);
    }
    // Every line passed on, each answered by the module after `delay`, and all the client is
    // sent meanwhile.
    void AnswerAll(std::chrono::milliseconds delay = 0ms) {
        m_received += Sent();
        while (const std::optional<std::string> line = m_client.TakeLine()) {
            m_passedOn.push_back(*line);
            // The driver asks on every pass of its loop.
            EXPECT_FALSE(m_client.TakeLine());
            m_now += delay;
            m_client.Answered({zr715::Reply::Status::Arrived, *line + "!"}, m_now);
            m_received += Sent();
        }
    }
    void LogIn() {
        EXPECT_EQ(Sent(), "ZR715 ready\n");
        Send(std::string(kPassword) + "\n");
        EXPECT_EQ(Sent(), "OK\n");
    }

    ServedClient m_client;
    ServedClient::TimePoint m_now = kStart;
    std::vector<std::string> m_passedOn;
    std::string m_received;  // after the login
};

// The client hears what the simulated module says, word for word.
TEST(ServedClientTest, SpeaksAsTheModuleDoes) {
    Conversation crlf("\r\n");
    EXPECT_EQ(crlf.Sent(), "ZR715 ready\r\n");
    crlf.Send(std::string(kPassword) + "\r\n");
    EXPECT_EQ(crlf.Sent(), "OK\r\n");
}

// Lines reach the module one at a time and in order, however they were cut into segments; the
// client gets each reply before the next line goes.
TEST(ServedClientTest, PassesWholeLinesOnOneAtATime) {
    const std::string longLine(zr715bridge::kServedLineLimit + 1, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> segments;
        std::vector<std::string> passedOn;
        std::string received;
    };
    const Case kCases[] = {
        {"PartialLine", {"get_in", "pu", "t3\n"}, {"get_input3"}, "get_input3!\n"},
        {"CrLfFromATerminal", {"get_icnt3\r\n"}, {"get_icnt3"}, "get_icnt3!\n"},
        {"SeveralLinesAtOnce",
         {"get_input1\nset_output2=1\nget_icnt1\n"},
         {"get_input1", "set_output2=1", "get_icnt1"},
         "get_input1!\nset_output2=1!\nget_icnt1!\n"},
        {"EmptyLineGoesToo", {"\nget_input1\n"}, {"", "get_input1"}, "!\nget_input1!\n"},
        {"OverLongLineIsUnknownAndKeepsTheNext",
         {longLine.substr(0, 700), longLine.substr(700) + "\nget_input1\n"},
         {"get_input1"},
         "ERROR unknown command\nget_input1!\n"},
        {"LongestCommandPasses",
         {longLine.substr(0, zr715bridge::kServedCommandLimit) + "\n"},
         {longLine.substr(0, zr715bridge::kServedCommandLimit)},
         longLine.substr(0, zr715bridge::kServedCommandLimit) + "!\n"},
        {"LongerCommandStaysHere",
         {longLine.substr(0, zr715bridge::kServedCommandLimit + 1) + "\nget_input1\n"},
         {"get_input1"},
         "ERROR unknown command\nget_input1!\n"},
        {"QuitEndsWithoutReply",
         {"get_input1\nquit\nget_input2\n"},
         {"get_input1"},
         "get_input1!\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Conversation conversation;
        conversation.LogIn();
        for (const std::string& segment : c.segments) {
            conversation.Send(segment);
            conversation.AnswerAll();
        }
        EXPECT_EQ(conversation.m_passedOn, c.passedOn);
        EXPECT_EQ(conversation.m_received, c.received);
    }
}

// A wrong, over-long or empty password is refused as the module refuses it, but only
// kServedRefusalDelay after it came, and its client is let go kServedRefusedTime after it came;
// nothing the client sends afterwards reaches the module, a right password included.
TEST(ServedClientTest, WrongPasswordIsRefusedLateAndNothingPassesOn) {
    for (const std::string& password :
         {std::string("module-secreT"), std::string("module-secret "), std::string(""),
          std::string(kPassword) + kPassword, std::string(5000, 'p')}) {
        SCOPED_TRACE(password.substr(0, 40));
        Conversation conversation;
        EXPECT_EQ(conversation.Sent(), "ZR715 ready\n");
        for (std::size_t at = 0; at < password.size(); at += conversation.m_client.Room()) {
            conversation.Send(password.substr(at, conversation.m_client.Room()));
        }
        conversation.Send("\n");
        const ServedClient::TimePoint cameAt = conversation.m_now;
        EXPECT_TRUE(conversation.m_client.TakeRefusal());
        EXPECT_FALSE(conversation.m_client.TakeRefusal());
        conversation.Send(std::string(kPassword) + "\nget_input1\n");
        conversation.m_now = cameAt + zr715bridge::kServedRefusalDelay - 1ms;
        conversation.m_client.Tick(conversation.m_now);
        EXPECT_EQ(conversation.Sent(), "");
        EXPECT_EQ(conversation.m_client.Deadline(), cameAt + zr715bridge::kServedRefusalDelay);

        conversation.m_now += 1ms;
        conversation.m_client.Tick(conversation.m_now);
        EXPECT_EQ(conversation.Sent(), "ERROR password\n");
        conversation.Send(std::string(kPassword) + "\nget_input1\n");
        conversation.AnswerAll();
        EXPECT_TRUE(conversation.m_passedOn.empty());
        EXPECT_EQ(conversation.Sent(), "");
        EXPECT_FALSE(conversation.m_client.Finished());
        EXPECT_FALSE(conversation.m_client.TakeRefusal());

        EXPECT_EQ(conversation.m_client.Deadline(), cameAt + zr715bridge::kServedRefusedTime);
        conversation.m_now = cameAt + zr715bridge::kServedRefusedTime;
        conversation.m_client.Tick(conversation.m_now);
        EXPECT_TRUE(conversation.m_client.Finished());
    }
}

// A caller gives its place up to a newcomer once refused, or once it has had kServedCallerGrace
// to log in; a client that logged in keeps it.
TEST(ServedClientTest, CallersGiveWayOnceRefusedOrAfterTheirGrace) {
    struct Case {
        const char* name;
        const char* sent;
        std::chrono::milliseconds after;
        bool givesWay;
        bool refused;
    };
    const Case kCases[] = {
        {"NewCaller", "", zr715bridge::kServedCallerGrace - 1ms, false, false},
        {"CallerPastItsGrace", "", zr715bridge::kServedCallerGrace, true, false},
        {"TricklingCallerPastItsGrace", "mod", zr715bridge::kServedCallerGrace, true, false},
        {"RefusedAtOnce", "wrong\n", 0ms, true, true},
        {"LoggedIn", "module-secret\n", zr715bridge::kServedLoginTime, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Conversation conversation;
        EXPECT_EQ(conversation.Sent(), "ZR715 ready\n");
        conversation.Send(c.sent);
        bool refused = !c.refused;
        EXPECT_EQ(conversation.m_client.MayGiveWay(kStart + c.after, &refused), c.givesWay);
        EXPECT_EQ(refused, c.refused);
    }
}

// A reply that did not come, or came later than a client of the module waits, is not given: the
// client sees a silent module, and the next line gets its own reply.
TEST(ServedClientTest, MissingOrLateReplyIsNotGiven) {
    Conversation conversation;
    conversation.LogIn();
    conversation.Send("get_input1\n");
    ASSERT_EQ(conversation.m_client.TakeLine().value_or("-"), "get_input1");
    conversation.m_client.Answered({zr715::Reply::Status::Missing, "1"}, conversation.m_now);
    EXPECT_EQ(conversation.Sent(), "");

    conversation.Send("get_input2\n");
    conversation.AnswerAll(zr715bridge::kServedReplyLimit + 1ms);
    EXPECT_EQ(conversation.m_received, "");

    conversation.Send("get_input3\n");
    conversation.AnswerAll(zr715bridge::kServedReplyLimit);
    EXPECT_EQ(conversation.m_passedOn, (std::vector<std::string>{"get_input2", "get_input3"}));
    EXPECT_EQ(conversation.m_received, "get_input3!\n");
}

// Whatever a client sends, the bridge holds at most kServedInputRoom bytes of it: an endless line
// is read and dropped, and lines sent ahead wait in the socket once that room is full.
TEST(ServedClientTest, HoldsABoundedAmountOfInput) {
    Conversation endless;
    endless.LogIn();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_GT(endless.m_client.Room(), 0u);
        endless.Send(std::string(endless.m_client.Room(), 'x'));
    }
    endless.Send("\nget_input1\n");
    endless.AnswerAll();
    EXPECT_EQ(endless.m_received, "ERROR unknown command\nget_input1!\n");

    Conversation ahead;
    ahead.LogIn();
    std::size_t sent = 0;
    while (ahead.m_client.Room() >= 10) {
        ahead.Send("get_icnt1\n");
        sent += 1;
    }
    // The first line leaves the room at once, for the module.
    EXPECT_LE(sent, zr715bridge::kServedInputRoom / 10 + 1);
    ahead.AnswerAll();
    EXPECT_EQ(ahead.m_passedOn.size(), sent);
}

// A client is let go kServedLoginTime after it came unless it has logged in by then, however
// often it sends a byte meanwhile; after its login once it has been quiet for kServedIdleTime.
// So is every client when the module connection ends, once what is due has gone out.
TEST(ServedClientTest, LetsGoOfCallersIdleClientsAndWhenTheModuleGoes) {
    struct Case {
        const char* name;
        bool logIn;
        bool trickle;  // a byte of a line that never ends, every second
        std::chrono::seconds quietFor;
    };
    for (const Case& c : {Case{"SilentCaller", false, false, zr715bridge::kServedLoginTime},
                          Case{"TricklingCaller", false, true, zr715bridge::kServedLoginTime},
                          Case{"AfterLogin", true, false, zr715bridge::kServedIdleTime}}) {
        SCOPED_TRACE(c.name);
        Conversation conversation;
        if (c.logIn) {
            conversation.LogIn();
        } else {
            conversation.Sent();
        }
        const ServedClient::TimePoint quietFrom = conversation.m_now;
        while (conversation.m_now + 1s < quietFrom + c.quietFor) {
            conversation.m_now += 1s;
            if (c.trickle) {
                conversation.Send("x");
            }
            conversation.m_client.Tick(conversation.m_now);
        }
        conversation.m_now = quietFrom + c.quietFor - 1ms;
        conversation.m_client.Tick(conversation.m_now);
        EXPECT_FALSE(conversation.m_client.Finished());
        EXPECT_EQ(conversation.m_client.Deadline(), quietFrom + c.quietFor);
        conversation.m_now += 1ms;
        conversation.m_client.Tick(conversation.m_now);
        EXPECT_TRUE(conversation.m_client.Finished());
    }

    Conversation gone;
    gone.LogIn();
    gone.Send("get_input1\n");
    ASSERT_TRUE(gone.m_client.TakeLine());
    gone.m_client.Answered({zr715::Reply::Status::Arrived, "1"}, gone.m_now);
    gone.m_client.ModuleGone();
    EXPECT_FALSE(gone.m_client.Finished());
    EXPECT_EQ(gone.Sent(), "1\n");
    EXPECT_TRUE(gone.m_client.Finished());
    EXPECT_EQ(gone.m_client.Room(), 0u);

    // One that does not read what is left for it is let go all the same.
    Conversation deaf;
    deaf.LogIn();
    deaf.Send("get_input1\n");
    ASSERT_TRUE(deaf.m_client.TakeLine());
    deaf.m_client.Answered({zr715::Reply::Status::Arrived, "1"}, deaf.m_now);
    deaf.m_client.ModuleGone();
    deaf.m_client.Tick(deaf.m_now);
    EXPECT_FALSE(deaf.m_client.Finished());
    EXPECT_EQ(deaf.m_client.Deadline(), deaf.m_now + zr715bridge::kServedReplyLimit);
    deaf.m_now += zr715bridge::kServedReplyLimit;
    deaf.m_client.Tick(deaf.m_now);
    EXPECT_TRUE(deaf.m_client.Finished());
}

}  // namespace
