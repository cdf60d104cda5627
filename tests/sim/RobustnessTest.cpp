// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "SimulatorFixture.h"
#include "sim/SimulatorConstants.h"
#include "tests/support/RunningUnderWine.h"

using namespace std::chrono_literals;

namespace {

// Puts the simulator through clients that vanish, reset, flood, never read or send binary bytes,
// and then checks that it still works. Most tests misbehave with one client and call
// ExpectStillServing, which logs in a second one and gets a reply. Before a client breaks off, the
// test waits for its bytes in the transcript; otherwise the connection could end before the
// simulator had read them. Two more tests cover starts that must fail.
class RobustnessTest : public SimulatorFixture {
  protected:
    void SetUp() override { StartSimulator(); }

    // The simulator still serves a fresh client from greeting to reply.
    void ExpectStillServing() {
        auto client = LoggedIn();
        client->Send("get_input1\n");
        EXPECT_EQ(client->ReadLine(), "0\n");
    }
};

TEST_F(RobustnessTest, ClientVanishingMidLineLeavesTheServerUp) {
    // One round with an ordinary close and one with a reset, which reach the simulator as
    // different events.
    for (const bool reset : {false, true}) {
        auto client = LoggedIn();
        client->Send("get_inp");
        ASSERT_TRUE(Sim().WaitForTranscript(
            [](const std::string& all) { return all.ends_with("get_inp"); }, 5s));
        reset ? client->Abort() : client->Close();
        EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
    }
    ExpectStillServing();
}

TEST_F(RobustnessTest, ClientResettingBeforeADelayedReplyLeavesTheServerUp) {
    // The delay leaves time to reset the connection while the reply is still owed.
    Sim().SetFaults({.replyDelay = 200ms});
    auto client = LoggedIn();
    client->Send("get_input1\n");
    ASSERT_TRUE(Sim().WaitForTranscript(
        [](const std::string& all) { return all.ends_with("get_input1\n"); }, 5s));
    client->Abort();
    // Without this the client in ExpectStillServing would have to wait for its replies as well.
    Sim().SetFaults({});
    EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, 5s));
    ExpectStillServing();
}

TEST_F(RobustnessTest, FloodWithoutLineFeedKeepsTheTranscriptBoundedAndTheLineAnswered) {
    auto flooder = LoggedIn();
    const std::string block(1024 * 1024, 'x');
    constexpr int kBlocks = 12;
    // 12 MiB without a line feed, all of it one single line to the simulator.
    for (int i = 0; i < kBlocks; ++i) {
        flooder->Send(block);
    }
    flooder->Send("\n");
    EXPECT_EQ(flooder->ReadLine(), "ERROR unknown command\n");
    // Exactly the limit: the transcript is filled up to it and the rest of the flood is not
    // recorded.
    EXPECT_EQ(Sim().Transcript().size(), zr715sim::kTranscriptLimit);
    // The next line must be read on its own, with nothing left over from the flood.
    flooder->Send("get_input1\n");
    EXPECT_EQ(flooder->ReadLine(), "0\n");
    ExpectStillServing();
}

TEST_F(RobustnessTest, ClientThatNeverReadsDoesNotBlockOthers) {
    if (RunningUnderWine()) {
        GTEST_SKIP() << "Wine does not bound a socket's buffer by the size set, so the replies go "
                        "out one by one instead of piling up";
    }
    auto hog = LoggedIn();
    std::string commands;
    // 400,000 commands of 10 bytes are 4,000,000 bytes. They are sent without blocking, since this
    // client never reads and a waiting send could stall the test.
    for (int i = 0; i < 400000; ++i) {
        commands += "get_icnt1\n";
    }
    // Replies pile up unread on the simulator's side; it must go on serving everyone else.
    EXPECT_GT(hog->SendWithoutBlocking(commands), 0u);
    ExpectStillServing();
}

TEST_F(RobustnessTest, BinaryBytesAreRecordedAndRefusedAsCommands) {
    auto client = LoggedIn();
    // The length is given because the first byte is NUL, where a plain C string would end.
    const std::string binary("\x00\x01\xfe\xff\r", 5);
    client->Send(binary + "\n");
    EXPECT_EQ(client->ReadLine(), "ERROR unknown command\n");
    EXPECT_EQ(Sim().Transcript(), "secret\n" + binary + "\n");
}

TEST_F(RobustnessTest, StopClosesOpenConnections) {
    auto client = LoggedIn();
    Sim().Stop();
    EXPECT_EQ(client->ReadUntilEnd(), "");
    // Closed or reset, either will do; only a stream still open is wrong.
    EXPECT_NE(client->StreamEnd(), RawClient::End::Open);
    EXPECT_EQ(Sim().OpenConnectionCount(), 0);
}

TEST(SimulatorStart, FailsWithAReasonWhenThePortIsTaken) {
    zr715sim::SimulatorOptions options;
    // Port 0 lets the system choose a free port. The second simulator is then given the number
    // that the first one really got.
    options.port = 0;
    zr715sim::Simulator first(options);
    ASSERT_TRUE(first.Start());
    options.port = first.Port();
    zr715sim::Simulator second(options);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find(std::to_string(first.Port())), std::string::npos) << error;
}

TEST(SimulatorStart, RejectsAListenAddressThatIsNotIpv4) {
    zr715sim::SimulatorOptions options;
    options.port = 0;
    // A host name is refused rather than looked up, and the message must quote it.
    options.listenAddress = "localhost";
    zr715sim::Simulator simulator(options);
    std::string error;
    EXPECT_FALSE(simulator.Start(&error));
    EXPECT_NE(error.find("localhost"), std::string::npos) << error;
}

}  // namespace
