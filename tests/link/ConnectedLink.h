// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "link/CDeviceLink.h"
#include "link/ReplyBuffer.h"
#include "tests/support/LoopbackPeer.h"

namespace linktest {

using testsupport::LoopbackPeer;

struct TimedReply {
    std::string text;  // NUL and other bytes included
    std::chrono::milliseconds took;
};

// One ReadReply, checked for the terminating NUL and the returned buffer.
inline TimedReply ReadTimed(CDeviceLink& link) {
    const auto start = std::chrono::steady_clock::now();
    const char* reply = link.ReadReply();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_EQ(reply, g_szReply);
    EXPECT_GE(g_nReplyLen, 0);
    EXPECT_LE(g_nReplyLen, 255);
    EXPECT_EQ(g_szReply[g_nReplyLen], '\0');
    return {std::string(g_szReply, static_cast<std::size_t>(g_nReplyLen)), took};
}

// A link connected to a loopback peer that plays the module byte for byte.
class ConnectedLink : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(link.OpenLink("127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.Accept());
    }

    LoopbackPeer peer;
    CDeviceLink link;
};

inline constexpr std::chrono::milliseconds kPrompt{300};

}  // namespace linktest
