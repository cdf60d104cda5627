// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/link/ConnectedLink.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;

std::string AllBytesButLineEnd() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        if (value != '\n') {
            bytes.push_back(static_cast<char>(value));
        }
    }
    return bytes;
}

struct WaitingStreamCase {
    const char* name;
    std::string sent;
    std::vector<std::string> replies;
};

class ReplyReaderStream : public ConnectedLink,
                          public ::testing::WithParamInterface<WaitingStreamCase> {};

// Whatever is already waiting comes back line by line, each read at once.
TEST_P(ReplyReaderStream, ReturnsEachWaitingLineAtOnce) {
    const WaitingStreamCase& c = GetParam();
    ASSERT_TRUE(peer.Write(c.sent));
    for (const std::string& expected : c.replies) {
        const TimedReply reply = ReadTimed(link);
        EXPECT_EQ(reply.text, expected);
        EXPECT_EQ(g_nReplyLen, static_cast<std::int32_t>(expected.size()));
        EXPECT_LT(reply.took, kPrompt);
    }
    EXPECT_FALSE(link.ConnectionLost());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyReaderStream,
    ::testing::Values(WaitingStreamCase{"One", "1\n", {"1"}},
                      WaitingStreamCase{"CarriageReturnKept", "42\r\n", {"42\r"}},
                      WaitingStreamCase{"LoneLineEnd", "\n", {""}},
                      WaitingStreamCase{"TwoLinesAtOnce", "first\nsecond\n", {"first", "second"}},
                      WaitingStreamCase{
                          "FullLength", std::string(255, 'a') + "\n", {std::string(255, 'a')}},
                      WaitingStreamCase{"OverLongCutAndInStep",
                                        std::string(300, 'b') + "\n" + "next\n",
                                        {std::string(255, 'b'), "next"}},
                      WaitingStreamCase{"VeryLongLineDropped",
                                        std::string(20000, 'c') + "\n" + "after\n",
                                        {std::string(255, 'c'), "after"}},
                      WaitingStreamCase{"BinaryAndNulKept",
                                        AllBytesButLineEnd() + "\n" + std::string("\0\n", 2),
                                        {AllBytesButLineEnd(), std::string(1, '\0')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectedLink, SilentModuleGivesEmptyReplyAfterLimit) {
    const TimedReply reply = ReadTimed(link);
    EXPECT_EQ(reply.text, "");
    EXPECT_GE(reply.took, 900ms);
    EXPECT_LT(reply.took, 1500ms);
    EXPECT_FALSE(link.ConnectionLost());
}

// A line cut short by the limit is that read's reply; when the rest of it comes, it is dropped,
// so the next read gets its own line.
TEST_F(ConnectedLink, UnfinishedLineIsTheReplyAndItsLateRestIsDropped) {
    ASSERT_TRUE(peer.Write("12"));
    const TimedReply partial = ReadTimed(link);
    EXPECT_EQ(partial.text, "12");
    EXPECT_GE(partial.took, 900ms);
    EXPECT_LT(partial.took, 1500ms);

    ASSERT_TRUE(peer.Write("3\nnext\n"));
    const TimedReply next = ReadTimed(link);
    EXPECT_EQ(next.text, "next");
    EXPECT_LT(next.took, kPrompt);
}

TEST_F(ConnectedLink, BytesArrivingWithinTheLimitAreAllTaken) {
    std::thread module([this] {
        peer.Write("7");
        std::this_thread::sleep_for(500ms);
        peer.Write("0\n");
    });
    const TimedReply reply = ReadTimed(link);
    module.join();
    EXPECT_EQ(reply.text, "70");
    EXPECT_GE(reply.took, 400ms);
    EXPECT_LT(reply.took, 900ms);
}

// The time limit can run out while the excess of an over-long line is still being dropped; the
// rest of that line must not become the next reply.
TEST_F(ConnectedLink, OverLongLineCutByTheLimitStaysInStep) {
    ASSERT_TRUE(peer.Write(std::string(300, 'x')));
    const TimedReply cut = ReadTimed(link);
    EXPECT_EQ(cut.text, std::string(255, 'x'));
    EXPECT_GE(cut.took, 900ms);

    ASSERT_TRUE(peer.Write("rest of the long line\nnext\n"));
    const TimedReply next = ReadTimed(link);
    EXPECT_EQ(next.text, "next");
    EXPECT_LT(next.took, kPrompt);
}

}  // namespace
}  // namespace linktest
