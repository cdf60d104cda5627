// SPDX-License-Identifier: MIT
// The link's waits cut short by a wake-up, as a signal handler or a console control handler would
// give it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/CDeviceLink.h"
#include "platform/net/WakeChannel.h"
#include "tests/link/AnsweringModule.h"
#include "tests/support/LoopbackPeer.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackPeer;
using zr715::Operation;

// A limit far beyond what any interrupted wait may take.
constexpr auto kLongLimit = 10s;

class LinkInterrupt : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_wake.Valid());
        link.SetInterrupt(m_wake.WaitHandle());
    }
    void Interrupt() { m_wake.Notify(); }
    void LogIn() {
        ASSERT_TRUE(link.OpenLink("127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.Accept());
        AnsweringModule module(peer, "ZR715\n", {"OK\n"});
        ASSERT_TRUE(link.LogIn("pw"));
    }

    platform::WakeChannel m_wake;
    LoopbackPeer peer;
    CDeviceLink link{kLongLimit};
};

TEST_F(LinkInterrupt, EndsTheAwaitedReplyAndStartsNoFurtherExchange) {
    LogIn();
    EXPECT_FALSE(link.Interrupted());
    std::thread module([this] {
        // The module never answers; the interrupt comes once the first line is in.
        EXPECT_EQ(peer.ReadAtLeast(11), "get_input1\n");
        Interrupt();
    });
    Operation read = Operation::ReadChannel(1);
    const auto start = std::chrono::steady_clock::now();
    link.Run(read);
    const auto took = std::chrono::steady_clock::now() - start;
    module.join();

    EXPECT_LT(took, 2s);
    EXPECT_TRUE(link.Interrupted());
    EXPECT_FALSE(read.Done());
    EXPECT_FALSE(read.InputReply(1).Arrived());
    EXPECT_EQ(read.MissingReplies(), 2);
    // The connection itself is fine: the quit line still goes out, and nothing before it.
    EXPECT_FALSE(link.ConnectionLost());
    link.CloseLink();
    EXPECT_EQ(peer.ReadUntilClosed(), "quit\n");
}

TEST_F(LinkInterrupt, PendingInterruptStartsNoConnectAndNoExchange) {
    LogIn();
    Interrupt();
    Operation read = Operation::ReadChannel(2);
    link.Run(read);
    EXPECT_FALSE(read.InputReply(2).Arrived());
    link.CloseLink();
    EXPECT_EQ(peer.ReadUntilClosed(), "quit\n");

    LoopbackPeer other;
    EXPECT_FALSE(link.OpenLink("127.0.0.1", other.Port()));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(other.Accept(200ms));
}

}  // namespace
}  // namespace linktest
