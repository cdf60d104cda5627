// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SimulatorFixture.h"
#include "tests/loopback/LoopbackModule.h"

using namespace std::chrono_literals;

namespace {

// Checks the simulator's line protocol byte by byte: greeting, login, commands, replies and
// closing. SetUp starts a fresh simulator for each fixture test, so counters, outputs and
// transcripts begin empty. Tests set state directly through Sim() and compare it with what a
// RawClient sends and reads. Where no reply marks the moment, they wait on the transcript or on
// the number of open connections.
class ProtocolTest : public SimulatorFixture {
  protected:
    void SetUp() override { StartSimulator(); }
};

TEST_F(ProtocolTest, GreetsThenAcceptsTheExactPassword) {
    auto client = Connect();
    EXPECT_EQ(client->ReadLine(), "ZR715 ready\n");
    client->Send("secret\n");
    EXPECT_EQ(client->ReadLine(), "OK\n");
}

TEST_F(ProtocolTest, RefusedLoginIgnoresEverythingUntilTheClientCloses) {
    // Wrong case, a trailing space, an empty line and a longer text: the comparison neither trims
    // nor folds case, and a matching beginning is not enough.
    const std::vector<std::string> wrongPasswords = {"Secret", "secret ", "", "secretsecret"};
    for (const std::string& password : wrongPasswords) {
        SCOPED_TRACE(password);
        auto client = Connect();
        ASSERT_EQ(client->ReadLine(), "ZR715 ready\n");
        client->Send(password + "\n");
        EXPECT_EQ(client->ReadLine(), "ERROR password\n");
        // The right password comes too late here: after a refusal it gets no answer either.
        client->Send("secret\nget_input1\nquit\n");
        EXPECT_EQ(client->ReadUntilEnd(300ms), "");
        // Silence alone could also mean a closed connection; this shows that the simulator keeps
        // it open.
        EXPECT_EQ(client->StreamEnd(), RawClient::End::Open);
    }
    // Each client closed its socket at the end of its round, so the count can fall to 0.
    EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
}

struct Exchange {
    const char* command;
    const char* reply;
};

TEST_F(ProtocolTest, AnswersEveryCommand) {
    Sim().SetInput(3, true);
    // The largest 32-bit value, which would come out negative if it were printed as signed.
    Sim().SetCounter(8, 4294967295u);
    // The order matters: the exchanges share one connection and one state, so get_icnt8 gives
    // 4294967295 before set_icnt8=0 and 0 after it. A channel number too large for 32 bits is
    // still a channel error, while a missing or non-numeric one makes the command unknown.
    const Exchange exchanges[] = {
        {"get_input1\n", "0\n"},
        {"get_input3\n", "1\n"},
        {"get_icnt3\n", "1\n"},  // switching input 3 on was a rising edge
        {"get_icnt8\n", "4294967295\n"},
        {"set_output1=1\n", "OK\n"},
        {"set_output8=1\n", "OK\n"},
        {"set_output8=0\n", "OK\n"},
        {"set_icnt8=0\n", "OK\n"},
        {"get_icnt8\n", "0\n"},
        {"get_input0\n", "ERROR channel\n"},
        {"get_input9\n", "ERROR channel\n"},
        {"get_icnt10\n", "ERROR channel\n"},
        {"set_output9=1\n", "ERROR channel\n"},
        {"set_icnt0=0\n", "ERROR channel\n"},
        {"get_input99999999999\n", "ERROR channel\n"},
        {"get_input\n", "ERROR unknown command\n"},
        {"get_inputx\n", "ERROR unknown command\n"},
        {"set_output1=2\n", "ERROR unknown command\n"},
        {"set_icnt1=1\n", "ERROR unknown command\n"},
        {"GET_INPUT1\n", "ERROR unknown command\n"},
        {" get_input1\n", "ERROR unknown command\n"},
        {"\n", "ERROR unknown command\n"},
        {"hello\n", "ERROR unknown command\n"},
    };
    auto client = LoggedIn();
    for (const Exchange& exchange : exchanges) {
        SCOPED_TRACE(exchange.command);
        client->Send(exchange.command);
        EXPECT_EQ(client->ReadLine(), exchange.reply);
    }
    // An OK alone does not prove a change, so the state is checked too: output 8 was switched on
    // and off again, output 1 was left on.
    EXPECT_TRUE(Sim().Output(1));
    EXPECT_FALSE(Sim().Output(8));
    EXPECT_EQ(Sim().Counter(8), 0u);
}

TEST_F(ProtocolTest, QuitClosesWithoutReply) {
    auto client = LoggedIn();
    client->Send("quit\n");
    EXPECT_EQ(client->ReadUntilEnd(), "");
    EXPECT_EQ(client->StreamEnd(), RawClient::End::Closed);
    EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
}

TEST_F(ProtocolTest, AnswersWhatWasAskedBeforeTheClientStoppedSending) {
    // The delay lets the end of the client's stream arrive while replies are still owed.
    Sim().SetFaults({.replyDelay = 100ms});
    auto client = LoggedIn();
    client->Send("get_input1\nget_icnt1\n");
    client->StopSending();
    EXPECT_EQ(client->ReadUntilEnd(), "0\n0\n");
    EXPECT_EQ(client->StreamEnd(), RawClient::End::Closed);
    EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
}

TEST_F(ProtocolTest, CommandsBeforeLoginAreTakenAsThePassword) {
    auto client = Connect();
    ASSERT_EQ(client->ReadLine(), "ZR715 ready\n");
    client->Send("get_input1\n");
    EXPECT_EQ(client->ReadLine(), "ERROR password\n");
}

// An override is sent as given, with only the line end added: an empty one still makes a line, and
// a leading blank is kept. get_input5 has none and gets its normal answer.
TEST_F(ProtocolTest, SetReplyOverridesAnExactCommandLine) {
    Sim().SetReply("get_input3", "10");
    Sim().SetReply("get_icnt3", "");
    Sim().SetReply("get_input4", " 1");
    auto client = LoggedIn();
    const Exchange exchanges[] = {
        {"get_input3\n", "10\n"},
        {"get_icnt3\n", "\n"},
        {"get_input4\n", " 1\n"},
        {"get_input5\n", "0\n"},
    };
    for (const Exchange& exchange : exchanges) {
        client->Send(exchange.command);
        EXPECT_EQ(client->ReadLine(), exchange.reply);
    }
}

TEST_F(ProtocolTest, RecordsTheExactBytesOfEachConnection) {
    auto first = LoggedIn();
    first->Send("get_input1\n");
    // Waiting for each reply before the other client sends fixes the order of the bytes in the
    // common transcript.
    ASSERT_TRUE(first->ReadLine());
    auto second = Connect();
    ASSERT_TRUE(second->ReadLine());
    second->Send("wrong\r\n");
    ASSERT_TRUE(second->ReadLine());
    first->Send("quit\n");
    // quit has no reply to wait for, so the transcript itself is watched.
    ASSERT_TRUE(Sim().WaitForTranscript(
        [](const std::string& all) { return all.ends_with("quit\n"); }, 5s));
    // The common transcript follows arrival, so quit comes last; the separate ones follow the
    // order of connecting. The CR of "wrong\r\n" is kept in both.
    EXPECT_EQ(Sim().Transcript(), "secret\nget_input1\nwrong\r\nquit\n");
    EXPECT_EQ(Sim().ConnectionTranscripts(),
              (std::vector<std::string>{"secret\nget_input1\nquit\n", "wrong\r\n"}));
    EXPECT_EQ(Sim().ConnectionCount(), 2);
}

TEST_F(ProtocolTest, ServesSeveralClientsAtOnce) {
    constexpr int kClients = 5;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(LoggedIn());
    }
    EXPECT_EQ(Sim().OpenConnectionCount(), kClients);
    for (int i = 0; i < kClients; ++i) {
        clients[i]->Send("set_output" + std::to_string(i + 1) + "=1\n");
    }
    // Read in the reverse order of sending, so no client's answer may depend on an earlier client
    // having read its own.
    for (int i = kClients - 1; i >= 0; --i) {
        EXPECT_EQ(clients[i]->ReadLine(), "OK\n");
        // The output must already be switched when its OK arrives.
        EXPECT_TRUE(Sim().Output(i + 1));
    }
}

TEST_F(ProtocolTest, AnswersPipelinedCommandsInOrder) {
    auto client = LoggedIn();
    Sim().SetInput(2, true);
    // All three commands go out in one send. Input 2 has risen once, so its state and its count
    // are both 1.
    client->Send("get_input1\nget_input2\nget_icnt2\n");
    EXPECT_EQ(client->ReadLine(), "0\n");
    EXPECT_EQ(client->ReadLine(), "1\n");
    EXPECT_EQ(client->ReadLine(), "1\n");
}

TEST(ProtocolLineEnding, CrLfOptionEndsEveryReplyWithCrLf) {
    zr715sim::SimulatorOptions options;
    options.crlf = true;
    // Not the fixture's module, since ProtocolTest has already started that one with default
    // options.
    testsupport::LoopbackModule simulator("pw");
    ASSERT_TRUE(simulator.Start(options)) << simulator.Error();
    RawClient client(simulator.Port());
    EXPECT_EQ(client.ReadLine(), "ZR715 ready\r\n");
    // The client still ends its line with LF alone; the option changes only the replies.
    client.Send("pw\n");
    EXPECT_EQ(client.ReadLine(), "OK\r\n");
    client.Send("get_icnt1\n");
    EXPECT_EQ(client.ReadLine(), "0\r\n");
}

}  // namespace
