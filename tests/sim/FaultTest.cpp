// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "SimulatorFixture.h"
#include "tests/support/RunningUnderWine.h"

using namespace std::chrono_literals;
using zr715sim::Faults;

namespace {

class FaultTest : public SimulatorFixture {
  protected:
    // Everything but the faults keeps its default value.
    void StartWith(const Faults& faults) {
        zr715sim::SimulatorOptions options;
        options.faults = faults;
        StartSimulator(options);
    }
};

TEST_F(FaultTest, NoGreetingLeavesTheClientWaitingButStillAnswersTheLogin) {
    StartWith({.noGreeting = true});
    auto client = Connect();
    EXPECT_EQ(client->ReadLine(300ms), std::nullopt);
    client->Send("secret\n");
    EXPECT_EQ(client->ReadLine(), "OK\n");
}

TEST_F(FaultTest, TwoLineGreetingPutsASecondLineBeforeTheLoginReply) {
    StartWith({.twoLineGreeting = true});
    auto client = Connect();
    // Sent before any greeting line is read, so the order of the three lines is the simulator's
    // own.
    client->Send("secret\n");
    EXPECT_EQ(client->ReadLine(), "ZR715 ready\n");
    EXPECT_EQ(client->ReadLine(), "ZR715 firmware 1.0\n");
    EXPECT_EQ(client->ReadLine(), "OK\n");
}

TEST_F(FaultTest, ReplyDelayHoldsBackEveryReplyGreetingIncluded) {
    StartWith({.replyDelay = 400ms});
    // Taken before connecting, so the measured time cannot come out shorter than the delay. The
    // bound of 350 ms leaves 50 ms of tolerance below the 400 ms set.
    const auto connected = std::chrono::steady_clock::now();
    auto client = Connect();
    EXPECT_EQ(client->ReadLine(), "ZR715 ready\n");
    EXPECT_GE(std::chrono::steady_clock::now() - connected, 350ms);
    client->Send("secret\n");
    // 300 ms is shorter than the delay, so nothing may come yet; the next read then picks up the
    // same reply.
    EXPECT_EQ(client->ReadLine(300ms), std::nullopt);
    EXPECT_EQ(client->ReadLine(), "OK\n");
    const auto sent = std::chrono::steady_clock::now();
    client->Send("get_input1\n");
    EXPECT_EQ(client->ReadLine(), "0\n");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 350ms);
}

TEST_F(FaultTest, ReplyDelayForOneLineHoldsBackItsReplyAndTheOnesBehindIt) {
    StartWith({});
    for (int channel = 1; channel <= 3; ++channel) {
        // The counters become 11, 22 and 33, so each reply shows which command it answers.
        Sim().SetCounter(channel, 11 * channel);
    }
    Sim().SetReplyDelay("get_icnt2", 600ms);
    auto client = LoggedIn();
    const auto sent = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::steady_clock::now() - sent; };
    client->Send("get_icnt1\nget_icnt2\nget_icnt3\n");
    EXPECT_EQ(client->ReadLine(), "11\n");
    // The first reply must not wait for the slow one behind it: 300 ms is half of the 600 ms
    // delay.
    EXPECT_LT(since(), 300ms);
    EXPECT_EQ(client->ReadLine(), "22\n");
    EXPECT_GE(since(), 550ms);
    // The third command has no delay of its own, yet its reply comes after the second, as replies
    // keep the order of the commands.
    EXPECT_EQ(client->ReadLine(), "33\n");
    EXPECT_LT(since(), 1500ms);

    // Only that exact line waits, and only until the delay is cleared.
    for (const char* line : {"get_icnt2 \n", "get_icnt12\n"}) {
        client->Send(line);
        // Any reply will do here; what counts is that it comes well inside the 600 ms that a
        // matching line would wait.
        EXPECT_TRUE(client->ReadLine(300ms)) << line;
    }
    Sim().SetReplyDelay("get_icnt2", 0ms);
    client->Send("get_icnt2\n");
    EXPECT_EQ(client->ReadLine(300ms), "22\n");
}

TEST_F(FaultTest, SilentAfterLoginAnswersTheLoginOnly) {
    StartWith({.silentAfterLogin = true});
    auto client = LoggedIn();
    client->Send("get_input1\n");
    EXPECT_EQ(client->ReadLine(300ms), std::nullopt);
    // The transcript shows that the command did arrive, so the silence is a withheld reply and not
    // a lost line.
    EXPECT_TRUE(Sim().WaitForTranscript(
        [](const std::string& all) { return all == "secret\nget_input1\n"; }, 5s));
}

TEST_F(FaultTest, DribbleSendsEachByteOnItsOwn) {
    StartWith({.dribble = true});
    auto client = Connect();
    EXPECT_EQ(client->ReadLine(), "ZR715 ready\n");
    // The pause between bytes is long enough for each to arrive alone; allow some merging.
    EXPECT_GE(client->ReceiveCount(), 6);
}

TEST_F(FaultTest, OversizeReplyIsLongerThanTheClientsBuffer) {
    StartWith({.oversizeReply = true});
    auto client = LoggedIn();
    // Turned on so that the reply starts with 1, which shows that the value still leads the
    // oversized line.
    Sim().SetInput(1, true);
    client->Send("get_input1\n");
    const auto reply = client->ReadLine();
    ASSERT_TRUE(reply);
    EXPECT_GT(reply->size(), 256u);
    EXPECT_EQ(reply->front(), '1');
    EXPECT_EQ(reply->back(), '\n');
    // The first line feed is also the last byte, so the long reply is a single line.
    EXPECT_EQ(reply->find('\n'), reply->size() - 1);
}

// Writes without blocking until the socket has taken nothing for `stall` (or `limit` bytes
// went, or 5 s passed); returns how many bytes it took.
std::size_t SendUntilStalled(RawClient& client, std::chrono::milliseconds stall,
                             std::size_t limit) {
    // The content has no line feed, and since all its bytes are alike, a partly taken block can
    // simply be sent again from its start.
    const std::string block(16 * 1024, 'x');
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    auto lastTaken = std::chrono::steady_clock::now();
    std::size_t taken = 0;
    // The limit is checked between blocks, so the total can pass it by less than one block of 16
    // KiB.
    while (taken < limit && !client.SendFailed() && std::chrono::steady_clock::now() < deadline) {
        const std::size_t sent = client.SendWithoutBlocking(block);
        taken += sent;
        // Even a partly taken block counts as progress and restarts the stall time.
        if (sent > 0) {
            lastTaken = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastTaken >= stall) {
            break;
        } else {
            // A short pause keeps the loop from spinning while the socket is full.
            std::this_thread::sleep_for(10ms);
        }
    }
    return taken;
}

TEST_F(FaultTest, StopReadingAfterTheLoginStallsAWriterWellBeforeAMegabyte) {
    if (RunningUnderWine()) {
        GTEST_SKIP() << "Wine does not bound a socket's buffer by the size set";
    }
    StartWith({.stopReading = true});
    auto client = LoggedIn();
    client->Send("get_input1\n");
    // No reply comes because the simulator no longer reads after the login; the unread bytes then
    // pile up in the socket buffers.
    EXPECT_EQ(client->ReadLine(300ms), std::nullopt);
    constexpr std::size_t kMegabyte = 1024 * 1024;
    // The limit of 4 MiB lies far above the expected stall, so a simulator that kept reading would
    // push the count over a megabyte and fail the test.
    EXPECT_LT(SendUntilStalled(*client, 200ms, 4 * kMegabyte), kMegabyte);
    // Makes sure that the writing stopped because of a full buffer and not because of a broken
    // connection.
    EXPECT_FALSE(client->SendFailed());
    // A client that gives up is let go, although nothing it sent was read.
    client->Abort();
    EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
}

// One way for a connection to end: the faults in force, the action that triggers the end, and what
// the client must then see.
struct CloseCase {
    const char* name;
    Faults faults;
    std::function<void(zr715sim::Simulator&, RawClient&)> end;
    const char* lastReply;  // the last line the client sees before the stream ends
    RawClient::End expected;
};

class ConnectionEndTest : public FaultTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConnectionEndTest, EndsTheStreamAsTheFaultsSay) {
    const CloseCase& c = GetParam();
    StartWith(c.faults);
    auto client = LoggedIn();
    // A failed ASSERT inside the action leaves only that function; the checks below still run.
    c.end(Sim(), *client);
    EXPECT_EQ(client->ReadUntilEnd(), c.lastReply);
    EXPECT_EQ(client->StreamEnd(), c.expected);
    EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
}

// Reads the first two replies and leaves the third for ReadUntilEnd, which is why the cases that
// use it expect "0\n" as the last reply. With closeAfterCommands at 3 the login is not counted,
// and the third command is still answered.
void SendThreeCommands(zr715sim::Simulator&, RawClient& client) {
    client.Send("get_input1\n");
    ASSERT_EQ(client.ReadLine(), "0\n");
    client.Send("get_input2\n");
    ASSERT_EQ(client.ReadLine(), "0\n");
    client.Send("get_input3\n");
}

void Quit(zr715sim::Simulator&, RawClient& client) {
    client.Send("quit\n");
}
void CloseAll(zr715sim::Simulator& sim, RawClient&) {
    // Ends in a close or a reset depending on resetInsteadOfClose, so it appears in two cases.
    sim.CloseConnections();
}
void ResetAll(zr715sim::Simulator& sim, RawClient&) {
    // Resets even with no fault set, as its case with empty faults shows.
    sim.ResetConnections();
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, ConnectionEndTest,
    ::testing::Values(
        CloseCase{"CloseAfterThree",
                  {.closeAfterCommands = 3},
                  SendThreeCommands,
                  "0\n",
                  RawClient::End::Closed},
        CloseCase{"CloseAfterThreeWithReset",
                  {.closeAfterCommands = 3, .resetInsteadOfClose = true},
                  SendThreeCommands,
                  "0\n",
                  RawClient::End::Reset},
        CloseCase{"Quit", {}, Quit, "", RawClient::End::Closed},
        CloseCase{"QuitWithReset", {.resetInsteadOfClose = true}, Quit, "", RawClient::End::Reset},
        CloseCase{"CloseConnections", {}, CloseAll, "", RawClient::End::Closed},
        CloseCase{"CloseConnectionsWithReset",
                  {.resetInsteadOfClose = true},
                  CloseAll,
                  "",
                  RawClient::End::Reset},
        CloseCase{"ResetConnections", {}, ResetAll, "", RawClient::End::Reset}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, SetFaultsAppliesFromTheNextReplyOn) {
    StartWith({});
    auto client = LoggedIn();
    // Changed while the client is connected: the fault takes effect, and is lifted again, without
    // a new login.
    Sim().SetFaults({.silentAfterLogin = true});
    client->Send("get_input1\n");
    EXPECT_EQ(client->ReadLine(300ms), std::nullopt);
    Sim().SetFaults({});
    client->Send("get_input1\n");
    EXPECT_EQ(client->ReadLine(), "0\n");
}

TEST_F(FaultTest, SendRawWritesExactBytesToEveryOpenConnection) {
    StartWith({});
    auto first = LoggedIn();
    auto second = LoggedIn();
    // The explicit length of 4 keeps the null byte and the 0xff after it; built from the literal
    // alone, the string would end after "12".
    Sim().SendRaw(std::string("12\0\xff", 4));
    Sim().SendRaw("\n");
    // The two writes arrive as one line of 5 bytes, so SendRaw adds no line end of its own.
    EXPECT_EQ(first->ReadLine(), std::string("12\0\xff\n", 5));
    EXPECT_EQ(second->ReadLine(), std::string("12\0\xff\n", 5));
}

}  // namespace
