// SPDX-License-Identifier: MIT
// The event-loop driver on the window system's event loop (Qt's, or the Windows message loop),
// against a loopback peer the test plays.
#include "link/EventLoopDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/ui/EventLoopWatcher.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::LoopbackPeer;

class EventLoopDriverTest : public ::testing::Test {
  protected:
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
        return testsupport::RunEventLoopUntil(done, timeout);
    }
    // What the peer receives while the event loop runs, once `count` bytes have come.
    std::string ReceivedByPeer(LoopbackPeer& peer, std::size_t count) {
        std::string received;
        WaitFor([&] {
            received += peer.ReadAtLeast(count - received.size(), 0ms);
            return received.size() >= count;
        });
        return received;
    }
    void Take() {
        ++told;
        while (std::optional<zr715::SessionEvent> event = session.TakeEvent()) {
            if (const auto* connect = std::get_if<zr715::ConnectEnded>(&*event)) {
                connected = connect->connected;
            } else if (auto* ended = std::get_if<zr715::OperationEnded>(&*event)) {
                finished = std::move(ended->operation);
            }
        }
    }
    void Push(zr715::Operation operation) {
        session.Push(std::move(operation), Clock::now());
        link.Update();
    }

    zr715::Session session;
    std::unique_ptr<platform::LoopWatcher> watcher = platform::MakeEventLoopWatcher();
    zr715::EventLoopDriver link{session, *watcher, [this] { Take(); }};
    int told = 0;
    std::optional<bool> connected;
    std::optional<zr715::Operation> finished;
};

TEST_F(EventLoopDriverTest, ConnectsAndRunsAnOperationWithoutBlocking) {
    LoopbackPeer peer;
    link.Connect("127.0.0.1", peer.Port());
    EXPECT_EQ(told, 0);  // told from the event loop, never at once
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
    EXPECT_TRUE(*connected);

    Push(zr715::Operation::ReadChannel(4));
    EXPECT_EQ(ReceivedByPeer(peer, 11), "get_input4\n");
    ASSERT_TRUE(peer.Write("1\n"));
    EXPECT_EQ(ReceivedByPeer(peer, 10), "get_icnt4\n");
    ASSERT_TRUE(peer.Write("12\r\n"));
    ASSERT_TRUE(WaitFor([&] { return finished.has_value(); }));
    EXPECT_EQ(finished->InputReply(4).text, "1");
    EXPECT_EQ(finished->CounterReply(4).text, "12\r");
    EXPECT_TRUE(session.Idle());
}

TEST_F(EventLoopDriverTest, ConnectFailuresAreToldFromTheLoop) {
    for (const bool refusedAddress : {true, false}) {
        SCOPED_TRACE(refusedAddress);
        connected.reset();
        std::uint16_t closedPort = 0;
        {
            LoopbackPeer gone;
            closedPort = gone.Port();
        }
        link.Connect(refusedAddress ? "no address" : "127.0.0.1", closedPort);
        EXPECT_FALSE(connected.has_value());
        ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
        EXPECT_FALSE(*connected);
        EXPECT_FALSE(link.IsOpen());
    }
}

// What a change of the program's own brings about is told from the loop too, even when no socket
// event follows: an operation given to a closed session ends at once.
TEST_F(EventLoopDriverTest, WhatAPushBringsIsToldFromTheLoop) {
    Push(zr715::Operation::ReadChannel(1));
    EXPECT_EQ(told, 0);
    ASSERT_TRUE(WaitFor([&] { return finished.has_value(); }, 2s));
    EXPECT_EQ(finished->MissingReplies(), 2);
}

// However large the line, a module that stops reading cannot hold the link beyond the limit.
TEST_F(EventLoopDriverTest, ModuleThatNeverReadsLosesTheConnectionWithinTheLimit) {
    LoopbackPeer peer;
    link.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
    const auto start = Clock::now();
    Push(zr715::Operation::SendLine(std::string(16u * 1024 * 1024, 'x')));
    ASSERT_TRUE(WaitFor([&] { return finished.has_value(); }));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(finished->CommandReply().Arrived());
    EXPECT_TRUE(session.Lost());
}

// Goodbye goes out from the loop and the socket closes once it is out; a module that no longer
// reads is left at the limit.
TEST_F(EventLoopDriverTest, GoodbyeClosesTheSocketOnceTheQuitLineIsOut) {
    LoopbackPeer peer;
    link.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }));
    Push(zr715::Operation::LogIn("pw"));
    ASSERT_TRUE(peer.Write("ZR715\n"));
    EXPECT_EQ(ReceivedByPeer(peer, 3), "pw\n");
    ASSERT_TRUE(peer.Write("OK\n"));
    ASSERT_TRUE(WaitFor([&] { return session.LoggedIn(); }));
    session.Leave(Clock::now());
    link.Update();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(peer.ReadUntilClosed(), "quit\n");
}

}  // namespace
