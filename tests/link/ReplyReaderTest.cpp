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
    std::string reply;
};

class ReplyReaderStream : public ConnectedLink,
                          public ::testing::WithParamInterface<WaitingStreamCase> {};

// The first whole line is the reply, at once; nothing asked for what follows it.
TEST_P(ReplyReaderStream, ReturnsTheFirstLineAtOnce) {
    const WaitingStreamCase& c = GetParam();
    ASSERT_TRUE(peer.Write(c.sent));
    const TimedReply reply = ReadTimed(link);
    EXPECT_EQ(reply.text, c.reply);
    EXPECT_EQ(g_nReplyLen, static_cast<std::int32_t>(c.reply.size()));
    EXPECT_LT(reply.took, kPrompt);
    EXPECT_FALSE(link.ConnectionLost());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyReaderStream,
    ::testing::Values(
        WaitingStreamCase{"One", "1\n", "1"},
        WaitingStreamCase{"CarriageReturnKept", "42\r\n", "42\r"},
        WaitingStreamCase{"LoneLineEnd", "\n", ""},
        WaitingStreamCase{"TwoLinesAtOnce", "first\nsecond\n", "first"},
        WaitingStreamCase{"FullLength", std::string(255, 'a') + "\n", std::string(255, 'a')},
        WaitingStreamCase{"OverLongCut", std::string(300, 'b') + "\n" + "next\n",
                          std::string(255, 'b')},
        WaitingStreamCase{"VeryLongLineCut", std::string(20000, 'c') + "\n" + "after\n",
                          std::string(255, 'c')},
        WaitingStreamCase{"BinaryAndNulKept", AllBytesButLineEnd() + "\n" + std::string("\0\n", 2),
                          AllBytesButLineEnd()}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that came while no read awaited one answers nothing: the next read waits for a line of
// its own.
TEST_F(ConnectedLink, LinesBehindTheReplyAreDropped) {
    ASSERT_TRUE(peer.Write("first\nsecond\n"));
    EXPECT_EQ(ReadTimed(link).text, "first");
    std::thread module([this] {
        std::this_thread::sleep_for(300ms);
        peer.Write("third\n");
    });
    const TimedReply next = ReadTimed(link);
    module.join();
    EXPECT_EQ(next.text, "third");
    EXPECT_GE(next.took, 200ms);
}

TEST_F(ConnectedLink, SilentModuleGivesEmptyReplyAfterLimit) {
    const TimedReply reply = ReadTimed(link);
    EXPECT_EQ(reply.text, "");
    EXPECT_GE(reply.took, 900ms);
    EXPECT_LT(reply.took, 1500ms);
    EXPECT_FALSE(link.ConnectionLost());
}

// Part of a line is no reply: "12" cut from "123" would be a false counter. The rest of it is
// dropped within the quiet limit that follows, and the next read gets a line of its own.
TEST_F(ConnectedLink, UnfinishedLineIsNoReplyAndItsRestIsDropped) {
    ASSERT_TRUE(peer.Write("12"));
    const TimedReply partial = ReadTimed(link);
    EXPECT_EQ(partial.text, "");
    EXPECT_GE(partial.took, 900ms);
    EXPECT_LT(partial.took, 1500ms);

    std::thread module([this] {
        peer.Write("3\n");
        std::this_thread::sleep_for(1500ms);
        peer.Write("next\n");
    });
    const TimedReply next = ReadTimed(link);
    module.join();
    EXPECT_EQ(next.text, "next");
    EXPECT_GE(next.took, 1300ms);
    EXPECT_LT(next.took, 2000ms);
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

}  // namespace
}  // namespace linktest
