// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>

#include "tests/link/ConnectedLink.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Command;

// Opens a CDeviceLink against loopback peers, a refusing port and unusable address texts, and
// checks what remains of the socket after failure, reopening, closing and destruction. The connect
// tests time each failure and compare descriptor counts taken before and after it, so a leaked
// socket shows up as a higher count. Where a peer takes part, it reads until the connection ends,
// which shows both that the link let go and exactly which bytes it had sent.
std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// Iterating the directory takes a descriptor of its own, which is counted too. It is there in both
// counts a test compares, so it cancels out.
long OpenDescriptorCount() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return std::distance(begin(entries), end(entries));
}

// A loopback port that is bound but not listening, so a connect there is refused.
class ClosedPort {
  public:
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
    // socket stays open for the object's life, so the port stays taken while nothing listens on
    // it.
    ClosedPort() : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~ClosedPort() { close(m_socket); }
    std::uint16_t Port() const { return m_port; }

  private:
    int m_socket;
    std::uint16_t m_port = 0;
};

TEST(OpenLink, NothingListeningFailsQuicklyWithoutSocket) {
    ClosedPort port;
    // A failed bind leaves the port at 0, and the refusal below would then prove nothing.
    ASSERT_NE(port.Port(), 0);
    CDeviceLink link;
    // Counted after ClosedPort has opened its own socket, so that only what OpenLink leaves behind
    // can change the number.
    const long descriptors = OpenDescriptorCount();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.OpenLink("127.0.0.1", port.Port()));
    EXPECT_LT(Since(start), 1000ms);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

class RejectedAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(RejectedAddress, FailsAtOnceWithoutSocket) {
    CDeviceLink link;
    const long descriptors = OpenDescriptorCount();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.OpenLink(GetParam(), zr715::kDefaultPort));
    EXPECT_LT(Since(start), 100ms);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_FALSE(link.ConnectionLost());
}

INSTANTIATE_TEST_SUITE_P(Texts, RejectedAddress,
                         ::testing::Values("999.1.1.1", "localhost", "", "127.0.0.256",
                                           "127.0.0.1.1", "127.0.0.1:6000", "::1",
                                           "255.255.255.255"));

// Every spelling of the loopback address that the classic parser takes reaches it.
class AcceptedAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(AcceptedAddress, ConnectsToLoopback) {
    LoopbackPeer peer;
    CDeviceLink link;
    EXPECT_TRUE(link.OpenLink(GetParam(), peer.Port()));
    EXPECT_TRUE(peer.Accept(1s));
}

// In 127.1 the last part fills the remaining three bytes, 0x7f and 0177 are 127 in hex and octal,
// and the text after the space is ignored.
INSTANTIATE_TEST_SUITE_P(Texts, AcceptedAddress,
                         ::testing::Values("127.0.0.1", "127.1", "0x7f.0.0.1", "0177.0.0.1",
                                           "127.0.0.1 and more"));

TEST(OpenLink, UsesTheLowSixteenBitsOfThePort) {
    LoopbackPeer peer;
    CDeviceLink link;
    // The low sixteen bits of 0x30000 are zero, so the sum keeps the peer's port there: port 40000
    // is 0x9C40 and gives 0x39C40.
    EXPECT_TRUE(link.OpenLink("127.0.0.1", 0x30000u + peer.Port()));
    EXPECT_TRUE(peer.Accept(1s));
}

// A second OpenLink drops the socket it held: the first peer sees its connection end.
TEST(OpenLink, ReopeningDropsTheOldSocket) {
    LoopbackPeer first;
    LoopbackPeer second;
    CDeviceLink link;
    ASSERT_TRUE(link.OpenLink("127.0.0.1", first.Port()));
    ASSERT_TRUE(first.Accept());
    ASSERT_TRUE(link.OpenLink("127.0.0.1", second.Port()));
    ASSERT_TRUE(second.Accept());

    EXPECT_EQ(first.ReadUntilClosed(1s), "");
    link.SendCommand(Command::GetInput, 1);
    // The peer reads until the connection ends, so the link has to be dropped first or that read
    // would have no end to find.
    link.DropLink();
    EXPECT_EQ(second.ReadUntilClosed(), "get_input1\n");
}

TEST(OpenLink, FailedReopenLeavesNoSocket) {
    LoopbackPeer peer;
    CDeviceLink link;
    ASSERT_TRUE(link.OpenLink("127.0.0.1", peer.Port()));
    // The address fails while a good connection is held, so this shows that the old socket is not
    // kept as a fallback.
    EXPECT_FALSE(link.OpenLink("999.1.1.1", peer.Port()));
    EXPECT_FALSE(link.IsOpen());
}

enum class Ending { Close, Drop };

class AfterTheEnd : public ConnectedLink, public ::testing::WithParamInterface<Ending> {};

// Once closed, the link sends nothing and reads nothing, even with bytes waiting.
TEST_P(AfterTheEnd, LinkIsInert) {
    ASSERT_TRUE(peer.Write("1\n"));
    GetParam() == Ending::Close ? link.CloseLink() : link.DropLink();
    EXPECT_FALSE(link.IsOpen());

    link.SendCommand(Command::OutputOn, 1);
    const TimedReply reply = ReadTimed(link);
    EXPECT_EQ(reply.text, "");
    // A read on an open but silent link waits about a second, so a short time shows that no wait
    // was begun.
    EXPECT_LT(reply.took, 100ms);
    EXPECT_FALSE(link.LogIn("pw"));
    link.CloseLink();
    link.DropLink();

    // Never logged in: the goodbye has nothing to say.
    EXPECT_EQ(peer.ReadUntilClosed(), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, AfterTheEnd, ::testing::Values(Ending::Close, Ending::Drop));

TEST(DeviceLink, DestructionDropsWithoutQuit) {
    LoopbackPeer peer;
    {
        // The inner scope destroys the link while the peer is still alive to see the connection
        // end.
        CDeviceLink link;
        ASSERT_TRUE(link.OpenLink("127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.Accept());
    }
    EXPECT_EQ(peer.ReadUntilClosed(1s), "");
}

}  // namespace
}  // namespace linktest
