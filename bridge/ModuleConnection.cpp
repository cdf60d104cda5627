// SPDX-License-Identifier: MIT
#include "bridge/ModuleConnection.h"

#include <array>

#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"

namespace zr715bridge {
namespace {

// Drives one non-blocking socket and its session from edge-triggered events. Connect starts an
// attempt, OnEvents records what the socket reported and completes the connect, and Pump moves
// bytes both ways until neither direction can go on. An edge is not repeated, so the readiness
// flags hold it between calls until a send or receive shows the socket full or empty. Tick and
// Push pump as well, since a timeout or a new operation can give the session work without any
// socket event.
constexpr std::size_t kReadChunkSize = 4096;
// One loop, one thread: every connection reads through the same buffer.
std::array<char, kReadChunkSize> g_readChunk;

constexpr std::uint32_t kWatchedEvents = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

}  // namespace

ModuleConnection::ModuleConnection(std::chrono::milliseconds replyLimit, Poller& poller,
                                   std::uint64_t token)
    : m_poller(poller), m_token(token), m_socket(platform::kNoSocket), m_session(replyLimit) {}

ModuleConnection::~ModuleConnection() {
    CloseSocket();
}

bool ModuleConnection::Connect(const std::string& address, std::uint16_t port, TimePoint now) {
    CloseSocket();
    m_session.Restart();
    const platform::ConnectAttempt attempt = platform::StartConnect(address, port);
    if (attempt.socket == platform::kNoSocket) {
        return false;
    }
    m_socket = attempt.socket;
    m_readable = m_hungUp = false;
    // A connect that completes at once counts as writable, so a Push can send without waiting for
    // an edge.
    m_writable = attempt.connected;
    m_state = attempt.connected ? State::Open : State::Connecting;
    m_connectDeadline = now + zr715::kConnectTimeLimit;
    m_poller.Watch(m_socket, m_token, kWatchedEvents);
    return true;
}

void ModuleConnection::OnEvents(std::uint32_t events, TimePoint now) {
    if (m_state == State::Closed) {
        return;
    }
    // Errors and hang-ups also set the readiness flags, so that the next receive or send runs into
    // the failure and reports it.
    m_readable = m_readable || (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    m_writable = m_writable || (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0;
    m_hungUp = m_hungUp || (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    if (m_state == State::Connecting) {
        if (!m_writable) {
            return;
        }
        // A failed connect makes the socket writable too, so the result has to be asked for.
        if (!platform::ConnectSucceeded(m_socket)) {
            CloseSocket();
            return;
        }
        m_state = State::Open;
    }
    Pump(now);
}

void ModuleConnection::Tick(TimePoint now) {
    if (m_state == State::Connecting && now >= m_connectDeadline) {
        CloseSocket();
    } else if (m_state == State::Open) {
        m_session.Tick(now);
        Pump(now);
    }
}

void ModuleConnection::Push(zr715::Operation operation, TimePoint now) {
    m_session.Push(std::move(operation), now);
    Pump(now);
}

std::optional<ModuleConnection::TimePoint> ModuleConnection::Deadline() const {
    if (m_state == State::Connecting) {
        return m_connectDeadline;
    }
    return m_state == State::Open ? m_session.Deadline() : std::nullopt;
}

void ModuleConnection::Close() {
    if (m_state == State::Open) {
        const std::string last = m_session.Leave();
        // One attempt, its result ignored: the socket closes right after.
        if (!last.empty() && m_writable) {
            platform::SendSome(m_socket, last);
        }
    }
    CloseSocket();
    m_session.Restart();
}

// Sends what the session has to say and reads while it waits for a reply, until the socket has
// no room or nothing more to give. A short read or write means the socket is empty or full for
// now; the next edge says when that changes. After a hang-up everything left is read, so the
// end of the stream is seen even when no reply is awaited.
void ModuleConnection::Pump(TimePoint now) {
    while (m_state == State::Open && !m_session.Lost()) {
        bool moved = false;
        const std::string_view outgoing = m_session.Outgoing();
        if (!outgoing.empty() && m_writable) {
            const platform::IoResult sent = platform::SendSome(m_socket, outgoing);
            if (sent.status == platform::IoStatus::Ended) {
                // The socket stays open here, because Lost() reports a loss in the Open state
                // only.
                m_session.Ended(now);
                return;
            }
            // If 10 of 30 bytes went out, the socket is full, and sending waits for the next
            // writable edge.
            m_writable = sent.status == platform::IoStatus::Done && sent.count == outgoing.size();
            if (sent.status == platform::IoStatus::Done) {
                m_session.Wrote(sent.count, now);
                moved = true;
            }
        }
        // When the session wants nothing, the flag stays set and the bytes wait in the socket; no
        // new edge would announce them.
        if (m_readable && (m_session.WantsBytes() || m_hungUp)) {
            const platform::IoResult received =
                platform::ReceiveSome(m_socket, g_readChunk.data(), g_readChunk.size());
            if (received.status == platform::IoStatus::Ended) {
                m_session.Ended(now);
                return;
            }
            // A full chunk of 4096 bytes may have more behind it, while 100 bytes mean the socket
            // is empty. After a hang-up even a short read goes on, up to the end of the stream.
            m_readable = received.status == platform::IoStatus::Done &&
                         (received.count == g_readChunk.size() || m_hungUp);
            if (received.status == platform::IoStatus::Done) {
                m_session.Received(std::string_view(g_readChunk.data(), received.count), now);
                moved = true;
            }
        }
        if (!moved) {
            return;
        }
    }
}

void ModuleConnection::CloseSocket() {
    if (m_socket != platform::kNoSocket) {
        platform::CloseSocket(m_socket);
        m_socket = platform::kNoSocket;
    }
    m_state = State::Closed;
    // Cleared so that old readiness is not taken for the next socket's.
    m_readable = m_writable = m_hungUp = false;
}

}  // namespace zr715bridge
