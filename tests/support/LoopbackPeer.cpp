// SPDX-License-Identifier: MIT
#include "tests/support/LoopbackPeer.h"

#include <array>
#include <stdexcept>

#include "platform/net/SocketIo.h"
#include "platform/net/SocketOptions.h"
#include "platform/net/TcpListen.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// A peer that cannot take a byte for this long has stopped reading: the test has gone wrong.
constexpr std::chrono::seconds kWriteLimit{30};

}  // namespace

// Asking for port 0 lets the system choose a free one, which comes back in m_port. A failure
// throws, so an existing peer has a listener; its connection stays kNoSocket until Accept
// succeeds.
LoopbackPeer::LoopbackPeer() {
    std::string error;
    m_listener = platform::ListenTcp("127.0.0.1", 0, {}, &m_port, &error);
    if (m_listener == platform::kNoSocket) {
        throw std::runtime_error("loopback peer cannot listen: " + error);
    }
}

LoopbackPeer::~LoopbackPeer() {
    Close();
    platform::CloseSocket(m_listener);
}

bool LoopbackPeer::Accept(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Readiness does not promise that a client is still there to accept. NoneWaiting therefore
    // goes back to waiting under the same deadline, while other failures give up.
    while (platform::WaitUntilReady(m_listener, platform::Readiness::Readable, deadline)) {
        const platform::AcceptResult accepted = platform::AcceptConnection(m_listener);
        if (accepted.status == platform::AcceptStatus::Accepted) {
            m_connection = accepted.socket;
            return true;
        }
        if (accepted.status != platform::AcceptStatus::NoneWaiting) {
            return false;
        }
    }
    return false;
}

bool LoopbackPeer::Write(std::string_view bytes) {
    const auto deadline = Clock::now() + kWriteLimit;
    // A send may take only part of the text: if 4 of 10 bytes go out, the next round offers the
    // remaining 6. The deadline is set once for the whole call, so repeated waits for room share
    // it.
    while (!bytes.empty()) {
        const platform::IoResult sent = platform::SendSome(m_connection, bytes);
        if (sent.status == platform::IoStatus::Ended ||
            (sent.status == platform::IoStatus::WouldBlock &&
             !platform::WaitUntilReady(m_connection, platform::Readiness::Writable, deadline))) {
            return false;
        }
        bytes.remove_prefix(sent.count);
    }
    return true;
}

std::string LoopbackPeer::ReadUntilClosed(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string received;
    while (ReadSome(received, deadline)) {
    }
    return received;
}

std::string LoopbackPeer::ReadAtLeast(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string received;
    // The size is tested before reading, so a count of 0 returns at once. One receive can bring up
    // to 4096 bytes, so the result may be longer than asked for.
    while (received.size() < count && ReadSome(received, deadline)) {
    }
    return received;
}

// True means the connection is still worth reading, not that bytes were added; the callers' loops
// go on until their own condition or the deadline stops them.
bool LoopbackPeer::ReadSome(std::string& into, Clock::time_point deadline) {
    if (m_connection == platform::kNoSocket ||
        !platform::WaitUntilReady(m_connection, platform::Readiness::Readable, deadline)) {
        return false;
    }
    std::array<char, 4096> chunk;
    const platform::IoResult got = platform::ReceiveSome(m_connection, chunk.data(), chunk.size());
    if (got.status == platform::IoStatus::Ended) {
        return false;
    }
    into.append(chunk.data(), got.count);
    return true;
}

// Clearing the handle lets the destructor call this again after a test has already closed the
// connection.
void LoopbackPeer::Close() {
    if (m_connection != platform::kNoSocket) {
        platform::CloseSocket(m_connection);
        m_connection = platform::kNoSocket;
    }
}

void LoopbackPeer::Reset() {
    if (m_connection != platform::kNoSocket) {
        platform::CloseWithReset(m_connection);
    }
    Close();
}

}  // namespace testsupport
