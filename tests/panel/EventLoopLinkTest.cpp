// SPDX-License-Identifier: MIT
// The panel's link driven by the Qt event loop against a loopback peer the test plays.
#include <gtest/gtest.h>
#include <QTest>
#include <chrono>
#include <optional>
#include <string>

#include "panel/EventLoopLink.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::LoopbackPeer;

// The callbacks put each outcome into an optional, where empty means that nothing has been
// reported yet. The tests start something on the link, then let `WaitFor` run the event loop until
// the optional is filled.
class EventLoopLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link.SetCallbacks({[this](bool ok) { connected = ok; },
                           [this](zr715::Operation operation) { finished = std::move(operation); },
                           {}});
    }
    // Keeps processing Qt events while it waits, which the link needs in order to progress;
    // returns false once the timeout has passed.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
        return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
    }
    // What the peer receives while the event loop runs, once `count` bytes have come.
    std::string ReceivedByPeer(LoopbackPeer& peer, std::size_t count) {
        std::string received;
        WaitFor([&] {
            // Link and peer share this thread, so the read must not wait: a blocking one would
            // stop the event loop that sends the bytes. On a timeout the caller gets the part that
            // came, and its comparison shows it.
            received += peer.ReadAtLeast(count - received.size(), 0ms);
            return received.size() >= count;
        });
        return received;
    }

    EventLoopLink link;
    std::optional<bool> connected;
    std::optional<zr715::Operation> finished;
};

TEST_F(EventLoopLinkTest, ConnectsAndRunsAnOperationWithoutBlocking) {
    LoopbackPeer peer;
    ASSERT_TRUE(link.Connect("127.0.0.1", peer.Port()));
    EXPECT_FALSE(connected.has_value());  // reported from the event loop, never at once
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
    EXPECT_TRUE(*connected);

    link.Push(zr715::Operation::ReadChannel(4));
    // "get_input4" and its newline make 11 bytes. The test answers this line before it looks for
    // the counter command.
    EXPECT_EQ(ReceivedByPeer(peer, 11), "get_input4\n");
    ASSERT_TRUE(peer.Write("1\n"));
    EXPECT_EQ(ReceivedByPeer(peer, 10), "get_icnt4\n");
    ASSERT_TRUE(peer.Write("12\r\n"));
    ASSERT_TRUE(WaitFor([&] { return finished.has_value(); }));
    EXPECT_EQ(finished->InputReply().text, "1");
    // Only the '\n' ends a line, so the '\r' of "12\r\n" remains in the reply.
    EXPECT_EQ(finished->CounterReply().text, "12\r");
    EXPECT_TRUE(link.Idle());
}

TEST_F(EventLoopLinkTest, ConnectFailuresComeBackAtOnceOrFromTheLoop) {
    // Text that is no address is refused by the return value, without waiting for the event loop.
    EXPECT_FALSE(link.Connect("no address", 6000));
    EXPECT_FALSE(link.IsOpen());

    std::uint16_t closedPort = 0;
    {
        // The peer occupies a port and gives it up at the end of the block. Connecting there
        // starts normally, so Connect returns true and the failure arrives through the callback.
        LoopbackPeer gone;
        closedPort = gone.Port();
    }
    ASSERT_TRUE(link.Connect("127.0.0.1", closedPort));
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
    EXPECT_FALSE(*connected);
    EXPECT_FALSE(link.IsOpen());
}

// However large the line, a module that stops reading cannot hold the link beyond the limit.
TEST_F(EventLoopLinkTest, ModuleThatNeverReadsLosesTheConnectionWithinTheLimit) {
    LoopbackPeer peer;
    ASSERT_TRUE(link.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
    const auto start = Clock::now();
    // 16 MiB is far more than the socket buffers take, so the line cannot go out completely while
    // the peer reads nothing.
    link.Push(zr715::Operation::SendLine(std::string(16u * 1024 * 1024, 'x')));
    ASSERT_TRUE(WaitFor([&] { return finished.has_value(); }));
    const auto took = Clock::now() - start;
    // The lower bound shows that the link really waited for the module before giving up. The upper
    // one lies below the 10 s of `WaitFor`, so a slow link fails here with its time.
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(finished->CommandReply().arrived);
    EXPECT_TRUE(link.ConnectionLost());
}

}  // namespace
