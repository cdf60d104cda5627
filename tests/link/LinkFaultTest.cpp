// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/link/ConnectedLink.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Command;
using zr715::Operation;

long MaxResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(ConnectedLink, ModuleClosingMidReplyEndsTheReadAtOnce) {
    ASSERT_TRUE(peer.Write("12"));
    peer.Close();

    const TimedReply partial = ReadTimed(link);
    EXPECT_EQ(partial.text, "");
    EXPECT_LT(partial.took, kPrompt);
    EXPECT_TRUE(link.ConnectionLost());
    EXPECT_TRUE(link.IsOpen());

    const TimedReply after = ReadTimed(link);
    EXPECT_EQ(after.text, "");
    EXPECT_LT(after.took, 100ms);
}

TEST_F(ConnectedLink, ResetConnectionEndsTheReadAtOnce) {
    peer.Reset();
    const TimedReply reply = ReadTimed(link);
    EXPECT_EQ(reply.text, "");
    EXPECT_LT(reply.took, kPrompt);
    EXPECT_TRUE(link.ConnectionLost());
}

// A send on a reset connection would raise SIGPIPE and end the process if the link let it.
TEST_F(ConnectedLink, SendingAfterResetKeepsTheProcessAlive) {
    peer.Reset();
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        link.SendCommand(Command::GetInput, channel);
    }
    Operation line = Operation::SendLine("hello");
    link.Run(line);
    EXPECT_EQ(line.MissingReplies(), 1);
    EXPECT_TRUE(link.ConnectionLost());
    link.CloseLink();
    EXPECT_FALSE(link.IsOpen());
}

// A module that stops reading fills the socket buffers; the send then gives up within the reply
// limit instead of blocking for good, and the connection counts as lost.
TEST_F(ConnectedLink, ModuleThatNeverReadsLosesTheConnectionWithinTheLimit) {
    const std::string huge(16u * 1024 * 1024, 'x');
    Operation line = Operation::SendLine(huge);
    const auto start = std::chrono::steady_clock::now();
    link.Run(line);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(link.ConnectionLost());
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
    EXPECT_EQ(ReadTimed(link).text, "");
}

// Signals interrupting the wait neither end it early nor lose bytes already taken.
TEST_F(ConnectedLink, InterruptedWaitKeepsItsLimit) {
    struct sigaction handler {};
    handler.sa_handler = [](int) {};
    sigemptyset(&handler.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGALRM, &handler, &previous), 0);  // no SA_RESTART: calls see EINTR
    const itimerval every20ms{{0, 20000}, {0, 20000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every20ms, nullptr), 0);

    ASSERT_TRUE(peer.Write("12"));
    const TimedReply reply = ReadTimed(link);

    const itimerval stop{};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(reply.text, "");
    EXPECT_GE(reply.took, 900ms);
    EXPECT_LT(reply.took, 1500ms);
}

// 100 MB without a line end: no reply, and the reader keeps at most 255 bytes of it, drops the
// rest as it comes, and every read still ends within its limit and the quiet limit after it.
TEST_F(ConnectedLink, EndlessLineKeepsMemoryAndTimeBounded) {
    constexpr std::size_t kTotal = 100u * 1024 * 1024;
    const std::string chunk(64 * 1024, 'z');
    const long residentBefore = MaxResidentKilobytes();
    std::atomic<bool> allWritten{false};
    std::thread module([&] {
        for (std::size_t written = 0; written < kTotal; written += chunk.size()) {
            if (!peer.Write(chunk)) {
                return;
            }
        }
        allWritten = true;
    });

    const TimedReply first = ReadTimed(link);
    EXPECT_EQ(first.text, "");
    EXPECT_LT(first.took, 1300ms);
    for (int read = 1; read < 20 && (read < 3 || !allWritten); ++read) {
        const TimedReply more = ReadTimed(link);
        EXPECT_EQ(more.text, "");
        EXPECT_LT(more.took, 2300ms);
    }
    const bool finished = allWritten;
    if (!finished) {
        link.DropLink();  // frees the writer
    }
    module.join();
    ASSERT_TRUE(finished);
    EXPECT_LT(MaxResidentKilobytes() - residentBefore, 32 * 1024);
}

}  // namespace
}  // namespace linktest
