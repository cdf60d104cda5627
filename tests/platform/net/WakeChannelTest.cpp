// SPDX-License-Identifier: MIT
#include "platform/net/WakeChannel.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/net/NetFixture.h"

namespace {

using namespace std::chrono_literals;

using WakeChannelWaits = NetFixture;

// Checks that a WakeChannel can cut short a wait for a socket or a connect. Notify makes the
// channel's wait handle readable, and it stays so until Drain. The waits take that handle as an
// extra argument and answer Interrupted, Ready or TimedOut. The fixture's listener, to which
// nobody connects, serves as a socket that never becomes ready.
TEST_F(WakeChannelWaits, AWakeUpFromAnotherThreadEndsAWaitAtOnce) {
    const platform::WakeChannel wake;
    ASSERT_TRUE(wake.Valid());
    const auto start = Clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(100ms);
        wake.Notify();
    });
    // Nobody connects: only the wake-up can end this wait early.
    const platform::WaitOutcome outcome = platform::WaitUntilReadyUnlessInterrupted(
        m_listener, platform::Readiness::Readable, start + 10s, wake.WaitHandle());
    // Joined before the checks: the thread uses wake by reference, and destroying a thread not yet
    // joined ends the program.
    waker.join();
    EXPECT_EQ(outcome, platform::WaitOutcome::Interrupted);
    // The sleep is 100 ms; the 10 ms less allows for coarse timers.
    EXPECT_GE(Clock::now() - start, 90ms);
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST_F(WakeChannelWaits, AWakeUpStaysUntilDrained) {
    const platform::WakeChannel wake;
    EXPECT_FALSE(platform::HasInput(wake.WaitHandle()));
    wake.Notify();
    wake.Notify();
    EXPECT_TRUE(platform::HasInput(wake.WaitHandle()));
    EXPECT_EQ(platform::WaitUntilReadyUnlessInterrupted(m_listener, platform::Readiness::Readable,
                                                        Clock::now() + 10s, wake.WaitHandle()),
              platform::WaitOutcome::Interrupted);
    EXPECT_TRUE(platform::HasInput(wake.WaitHandle())) << "a wait reads nothing";
    // One Drain clears both notifications, so wake-ups are not counted.
    wake.Drain();
    EXPECT_FALSE(platform::HasInput(wake.WaitHandle()));
}

TEST_F(WakeChannelWaits, WithoutAWakeUpTheWaitRunsToItsDeadline) {
    const platform::WakeChannel wake;
    // kNoSocket stands for no interrupt at all, and the wait must time out just the same.
    for (const platform::SocketHandle interrupt : {wake.WaitHandle(), platform::kNoSocket}) {
        const auto start = Clock::now();
        EXPECT_EQ(platform::WaitUntilReadyUnlessInterrupted(
                      m_listener, platform::Readiness::Readable, start + 200ms, interrupt),
                  platform::WaitOutcome::TimedOut);
        EXPECT_GE(Clock::now() - start, 190ms);
    }
}

TEST_F(WakeChannelWaits, AReadySocketIsReadyAndTheInterruptWinsWhenBothAre) {
    const platform::WakeChannel wake;
    Pair& pair = Connect();
    platform::SendSome(pair.client, "x");
    EXPECT_EQ(platform::WaitUntilReadyUnlessInterrupted(pair.server, platform::Readiness::Readable,
                                                        Clock::now() + 5s, wake.WaitHandle()),
              platform::WaitOutcome::Ready);
    // The byte sent above is still unread, so now both the socket and the wake-up are ready.
    wake.Notify();
    EXPECT_EQ(platform::WaitUntilReadyUnlessInterrupted(pair.server, platform::Readiness::Readable,
                                                        Clock::now() + 5s, wake.WaitHandle()),
              platform::WaitOutcome::Interrupted);
}

TEST_F(WakeChannelWaits, ConnectGivesUpAtOnceOnAWakeUpGivenBeforehand) {
    const platform::WakeChannel wake;
    wake.Notify();
    // The listener is up and would take the connection, so only the pending wake-up can make this
    // fail.
    EXPECT_EQ(platform::ConnectWithin("127.0.0.1", m_port, 5s, wake.WaitHandle()),
              platform::kNoSocket);
    // Nothing reached the listener, so the connect gave up before making a connection.
    EXPECT_EQ(platform::AcceptConnection(m_listener).status, platform::AcceptStatus::NoneWaiting);
}

}  // namespace
