// SPDX-License-Identifier: MIT
#include "platform/net/SocketLibrary.h"

#include <gtest/gtest.h>

#include "platform/net/SocketIo.h"
#include "platform/net/TcpListen.h"

namespace {

using namespace platform;

// Checks the start and cleanup bookkeeping of the socket library, and the test controls that make
// a start fail or grant another version. Counts and controls outlast a single test, so the fixture
// resets them both before and after each one. The last test opens real listening sockets to see
// that the bookkeeping leaves them usable.
class SocketLibrary : public ::testing::Test {
  protected:
    void SetUp() override { ResetSocketLibraryForTests(); }
    void TearDown() override { ResetSocketLibraryForTests(); }
};

TEST_F(SocketLibrary, StartGrantsVersionOneOneByDefault) {
    std::uint16_t granted = 0;
    EXPECT_TRUE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
    EXPECT_EQ(granted, kSocketLibraryVersion11);
    EXPECT_TRUE(SocketLibraryStarted());
    EXPECT_EQ(SocketLibraryStartCount(), 1);
}

TEST_F(SocketLibrary, StartedUntilEveryStartIsCleanedUp) {
    std::uint16_t granted = 0;
    ASSERT_TRUE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
    ASSERT_TRUE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
    SocketLibraryCleanup();
    EXPECT_TRUE(SocketLibraryStarted());
    SocketLibraryCleanup();
    EXPECT_FALSE(SocketLibraryStarted());
    // The counts are running totals, not a balance: two starts and two cleanups leave both at 2,
    // though nothing is started any more.
    EXPECT_EQ(SocketLibraryStartCount(), 2);
    EXPECT_EQ(SocketLibraryCleanupCount(), 2);
}

TEST_F(SocketLibrary, FailedStartIsCountedButNotStarted) {
    SetSocketLibraryTestControls({.failStartup = true});
    // A marker value, so that the check below can tell that a failed start writes nothing to
    // granted.
    std::uint16_t granted = 0x7777;
    EXPECT_FALSE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
    EXPECT_EQ(granted, 0x7777);
    EXPECT_EQ(SocketLibraryStartCount(), 1);
    EXPECT_FALSE(SocketLibraryStarted());
}

TEST_F(SocketLibrary, GrantsTheVersionTheControlsSay) {
    SetSocketLibraryTestControls({.grantedVersion = 0x0001});
    std::uint16_t granted = 0;
    EXPECT_TRUE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
    // A lower version than the one asked for still counts as a successful start, so a caller
    // learns of it only from granted.
    EXPECT_EQ(granted, 0x0001);
    EXPECT_TRUE(SocketLibraryStarted());
}

TEST_F(SocketLibrary, ResetRestoresDefaultsAndCounts) {
    SetSocketLibraryTestControls({.failStartup = true});
    std::uint16_t granted = 0;
    SocketLibraryStartup(kSocketLibraryVersion11, &granted);
    SocketLibraryCleanup();
    ResetSocketLibraryForTests();
    EXPECT_EQ(SocketLibraryStartCount(), 0);
    EXPECT_EQ(SocketLibraryCleanupCount(), 0);
    // Succeeds only if the reset also cleared failStartup, not just the counts.
    EXPECT_TRUE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
}

TEST_F(SocketLibrary, ACleanupOfAPretendedStartLeavesTheSystemsSocketsWorking) {
    std::uint16_t port = 0;
    // Shows that listening works before the controls are touched, so a failure further down can be
    // laid to the cleanups.
    const SocketHandle before = ListenTcp("127.0.0.1", 0, {}, &port, nullptr);
    ASSERT_NE(before, kNoSocket);
    CloseSocket(before);
    SetSocketLibraryTestControls({.failStartup = true});
    std::uint16_t granted = 0;
    ASSERT_FALSE(SocketLibraryStartup(kSocketLibraryVersion11, &granted));
    // Two cleanups against no successful start: had they reached the system's own socket start-up,
    // the listen below could fail.
    SocketLibraryCleanup();
    SocketLibraryCleanup();
    const SocketHandle after = ListenTcp("127.0.0.1", 0, {}, &port, nullptr);
    EXPECT_NE(after, kNoSocket);
    CloseSocket(after);
}

}  // namespace
