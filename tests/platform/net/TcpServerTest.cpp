// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <sys/socket.h>
#endif

#include <array>
#include <string>

#include "platform/net/SocketOptions.h"
#include "platform/net/SocketPoll.h"
#include "tests/platform/net/NetFixture.h"

namespace {

using namespace std::chrono_literals;

using TcpServer = NetFixture;

std::uint16_t LocalPort(platform::SocketHandle socket) {
    sockaddr_in local{};
#ifdef _WIN32
    // Winsock's getsockname takes the length as an int, the POSIX one as a socklen_t.
    int size = sizeof local;
#else
    socklen_t size = sizeof local;
#endif
    EXPECT_EQ(getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size), 0);
    // The port is stored in network byte order.
    return ntohs(local.sin_port);
}

TEST_F(TcpServer, AcceptSaysSoWhenNoConnectionWaits) {
    EXPECT_EQ(platform::AcceptConnection(m_listener).status, platform::AcceptStatus::NoneWaiting);
}

// Each accepted connection comes with the address and port its client sends from.
TEST_F(TcpServer, AcceptTellsWhereTheClientIs) {
    const Pair& first = Connect();
    const Pair& second = Connect();
    // Two clients are open at once, so their ports differ and a mixed-up peer would show.
    for (const Pair* pair : {&first, &second}) {
        EXPECT_EQ(pair->peer, "127.0.0.1:" + std::to_string(LocalPort(pair->client)));
    }
}

TEST_F(TcpServer, ListeningRefusesWhatIsNotADottedAddress) {
    std::uint16_t port = 0;
    std::string error;
    EXPECT_EQ(platform::ListenTcp("localhost", 0, {}, &port, &error), platform::kNoSocket);
    EXPECT_NE(error.find("localhost"), std::string::npos) << error;
}

TEST_F(TcpServer, BytesCrossBothWays) {
    Pair& pair = Connect();
    // Client to server first, then back over the same connection.
    for (const auto& [from, to] :
         {std::pair{pair.client, pair.server}, {pair.server, pair.client}}) {
        EXPECT_EQ(platform::SendSome(from, "ping\n").count, 5u);
        ASSERT_TRUE(platform::WaitUntilReady(to, platform::Readiness::Readable, Clock::now() + 5s));
        std::array<char, 16> buffer;
        const platform::ReceiveResult got = platform::Receive(to, buffer.data(), buffer.size());
        EXPECT_EQ(got.status, platform::ReceiveStatus::Data);
        // The buffer is not initialised or terminated, so the text must be cut to got.count.
        EXPECT_EQ(std::string(buffer.data(), got.count), "ping\n");
    }
}

TEST_F(TcpServer, ReceiveTellsAnOrderlyEndFromAReset) {
    struct Case {
        const char* ending;
        bool reset;
        platform::ReceiveStatus seen;
    };
    for (const Case& c : {Case{"close", false, platform::ReceiveStatus::EndOfStream},
                          Case{"reset", true, platform::ReceiveStatus::Failed}}) {
        SCOPED_TRACE(c.ending);
        Pair& pair = Connect();
        if (c.reset) {
            platform::CloseWithReset(pair.server);
        }
        // Both cases close here; CloseWithReset before it is all that sets the reset case apart.
        platform::CloseSocket(pair.server);
        // Keeps TearDown from closing the handle a second time, when the system may have given its
        // number to another socket.
        pair.server = platform::kNoSocket;
        ASSERT_TRUE(platform::WaitUntilReady(pair.client, platform::Readiness::Readable,
                                             Clock::now() + 5s));
        std::array<char, 16> buffer;
        EXPECT_EQ(platform::Receive(pair.client, buffer.data(), buffer.size()).status, c.seen);
        // ReceiveSome does not draw the distinction: an orderly end and a reset are both Ended.
        EXPECT_EQ(platform::ReceiveSome(pair.client, buffer.data(), buffer.size()).status,
                  platform::IoStatus::Ended);
    }
}

TEST_F(TcpServer, StopSendingEndsOneDirectionOnly) {
    Pair& pair = Connect();
    platform::StopSending(pair.client);
    ASSERT_TRUE(
        platform::WaitUntilReady(pair.server, platform::Readiness::Readable, Clock::now() + 5s));
    std::array<char, 16> buffer;
    EXPECT_EQ(platform::Receive(pair.server, buffer.data(), buffer.size()).status,
              platform::ReceiveStatus::EndOfStream);
    // The client has only finished sending, so the server can still send, and the 6 bytes of
    // "still\n" arrive below.
    EXPECT_EQ(platform::SendSome(pair.server, "still\n").status, platform::IoStatus::Done);
    ASSERT_TRUE(
        platform::WaitUntilReady(pair.client, platform::Readiness::Readable, Clock::now() + 5s));
    EXPECT_EQ(platform::Receive(pair.client, buffer.data(), buffer.size()).count, 6u);
}

TEST_F(TcpServer, PollReportsOnlyTheSocketThatIsReady) {
    Pair& quiet = Connect();
    Pair& talking = Connect();
    // The middle entry has no socket: it must neither count nor spoil the poll for its neighbours.
    std::array<platform::PollEntry, 3> waiting{{
        {quiet.server, platform::kPollReadable},
        {platform::kNoSocket, platform::kPollReadable},
        {talking.server, platform::kPollReadable},
    }};
    // An open connection with no bytes sent is not readable, and a zero timeout returns without
    // waiting.
    EXPECT_EQ(platform::PollSockets(waiting, 0ms), 0);
    platform::SendSome(talking.client, "x");
    EXPECT_EQ(platform::PollSockets(waiting, 5s), 1);
    // The same array went through the poll before, so happened must hold this call's result for
    // each entry.
    EXPECT_EQ(waiting[0].happened, 0u);
    EXPECT_EQ(waiting[1].happened, 0u);
    EXPECT_EQ(waiting[2].happened, unsigned{platform::kPollReadable});
}

TEST_F(TcpServer, ConnectingToAPortNobodyListensOnFailsSoon) {
    // Frees m_port, so that the connect below finds no listener there.
    platform::CloseSocket(m_listener);
    const auto start = Clock::now();
    m_listener = platform::kNoSocket;
    EXPECT_EQ(platform::ConnectWithin("127.0.0.1", m_port, 10s), platform::kNoSocket);
    // Far below the 10 s limit, so it was the refusal that ended the attempt and not the timeout.
    EXPECT_LT(Clock::now() - start, 3s);
    // TearDown closes m_listener without checking it, so the test leaves it a live one.
    m_listener = platform::ListenTcp("127.0.0.1", 0, {}, &m_port, nullptr);
}

}  // namespace
