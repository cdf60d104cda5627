// SPDX-License-Identifier: MIT
#include "link/EpollConnection.h"

#include <array>

#include "link/ReadChunk.h"
#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"

namespace zr715 {
namespace {

// One loop, one thread: every connection reads through the same buffer.
std::array<char, kReadChunkSize> g_readChunk;

constexpr std::uint32_t kWatchedEvents = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

}  // namespace

EpollConnection::~EpollConnection() {
    CloseSocket();
}

void EpollConnection::Connect(const std::string& address, std::uint16_t port, TimePoint now) {
    CloseSocket();
    m_session.Open(now);
    const platform::ConnectAttempt attempt = platform::StartConnect(address, port);
    if (attempt.socket == platform::kNoSocket) {
        m_session.ConnectFailed(now);
        return;
    }
    m_hSocket = attempt.socket;
    m_poller.Watch(m_hSocket, m_token, kWatchedEvents);
    if (attempt.connected) {
        m_writable = true;
        m_session.Connected(now);
    }
    Pump(now);
}

void EpollConnection::OnEvents(std::uint32_t events, TimePoint now) {
    if (m_hSocket == platform::kNoSocket) {
        return;
    }
    m_readable = m_readable || (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    m_writable = m_writable || (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0;
    m_hungUp = m_hungUp || (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    if (m_session.CurrentPhase() == Session::Phase::Connecting && m_writable) {
        if (platform::ConnectSucceeded(m_hSocket)) {
            m_session.Connected(now);
        } else {
            m_session.ConnectFailed(now);
        }
    }
    Pump(now);
}

void EpollConnection::Tick(TimePoint now) {
    m_session.Tick(now);
    Pump(now);
}

void EpollConnection::Update(TimePoint now) {
    Pump(now);
}

// Sends what the session has to say and reads what comes, until the socket has no room or nothing
// more to give. A short read or write means the socket is empty or full for now; the next edge
// says when that changes. After a hang-up everything left is read, so that the end of the stream
// is seen.
void EpollConnection::Pump(TimePoint now) {
    for (bool moved = true; moved && !m_session.Closed();) {
        moved = false;
        const std::string_view outgoing = m_session.Outgoing();
        if (!outgoing.empty() && m_writable &&
            m_session.CurrentPhase() != Session::Phase::Connecting) {
            const platform::IoResult sent = platform::SendSome(m_hSocket, outgoing);
            m_writable = sent.status == platform::IoStatus::Done && sent.count == outgoing.size();
            if (sent.status == platform::IoStatus::Done) {
                m_session.Wrote(sent.count, now);
            } else if (sent.status == platform::IoStatus::Ended) {
                m_session.Ended(now);
            }
            moved = sent.status != platform::IoStatus::WouldBlock;
        }
        if (m_readable && m_session.WantsBytes()) {
            const platform::IoResult received =
                platform::ReceiveSome(m_hSocket, g_readChunk.data(), g_readChunk.size());
            m_readable = received.status == platform::IoStatus::Done &&
                         (received.count == g_readChunk.size() || m_hungUp);
            if (received.status == platform::IoStatus::Done) {
                m_session.Received(std::string_view(g_readChunk.data(), received.count), now);
            } else if (received.status == platform::IoStatus::Ended) {
                m_session.Ended(now);
            }
            moved = moved || received.status != platform::IoStatus::WouldBlock;
        }
    }
    if (m_session.Closed()) {
        CloseSocket();
    }
}

void EpollConnection::CloseSocket() {
    if (m_hSocket != platform::kNoSocket) {
        platform::CloseSocket(m_hSocket);
        m_hSocket = platform::kNoSocket;
    }
    m_readable = m_writable = m_hungUp = false;
}

}  // namespace zr715
