// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"
#include "platform/net/TcpListen.h"

// A listening socket on a free 127.0.0.1 port, and connections to it taken from both ends.
class NetFixture : public ::testing::Test {
  protected:
    using Clock = std::chrono::steady_clock;

    struct Pair {
        platform::SocketHandle client = platform::kNoSocket;
        platform::SocketHandle server = platform::kNoSocket;
        std::string peer;  // the client's end, as the server was told of it
    };

    void SetUp() override {
        m_listener = platform::ListenTcp("127.0.0.1", 0, {}, &m_port, nullptr);
        ASSERT_NE(m_listener, platform::kNoSocket);
    }
    void TearDown() override {
        for (const Pair& pair : m_pairs) {
            for (const platform::SocketHandle end : {pair.client, pair.server}) {
                if (end != platform::kNoSocket) {
                    platform::CloseSocket(end);
                }
            }
        }
        platform::CloseSocket(m_listener);
    }

    // Both ends of a new connection; the fixture closes them, unless the test has (then it sets
    // the end to kNoSocket).
    Pair& Connect() {
        Pair pair;
        pair.client = platform::ConnectWithin("127.0.0.1", m_port, std::chrono::seconds{5});
        EXPECT_TRUE(platform::WaitUntilReady(m_listener, platform::Readiness::Readable,
                                             Clock::now() + std::chrono::seconds{5}));
        const platform::AcceptResult accepted = platform::AcceptConnection(m_listener);
        EXPECT_EQ(accepted.status, platform::AcceptStatus::Accepted);
        pair.server = accepted.socket;
        pair.peer = accepted.peer;
        m_pairs.push_back(pair);
        return m_pairs.back();
    }

    platform::SocketHandle m_listener = platform::kNoSocket;
    std::uint16_t m_port = 0;

  private:
    std::deque<Pair> m_pairs;  // keeps every Pair where it is
};
