// SPDX-License-Identifier: MIT
#include "link/BlockingDriver.h"

#include <array>

#include "link/ReadChunk.h"
#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"

namespace zr715 {
namespace {

using Clock = Session::Clock;

}  // namespace

// Lends a session a socket and a clock. Each round of RunUntil tells the session the time, moves
// the bytes that can move now, and waits only when none did. Connect uses the same loop to wait
// for the connection. The session decides when it is closed, and Update then closes the socket to
// match.
BlockingDriver::~BlockingDriver() {
    CloseSocket();
}

bool BlockingDriver::Interrupted() const {
    return platform::HasInput(m_interrupt);
}

void BlockingDriver::Connect(const std::string& address, std::uint16_t port) {
    // The old socket goes first, so bytes of an earlier connection cannot reach the session opened
    // next.
    CloseSocket();
    m_session.Open(Clock::now());
    // An interrupt already pending stops the call before any attempt starts; no socket is held
    // here, so Drop is enough.
    if (Interrupted()) {
        m_session.Drop();
        return;
    }
    const platform::ConnectAttempt attempt = platform::StartConnect(address, port);
    m_hSocket = attempt.socket;
    if (attempt.socket == platform::kNoSocket) {
        m_session.ConnectFailed(Clock::now());
    } else if (attempt.connected) {
        m_session.Connected(Clock::now());
    }
    RunUntil([this] { return m_session.CurrentPhase() != Session::Phase::Connecting; });
    // Still connecting means the loop gave up, on an interrupt for one; dropping the session lets
    // Update close the half-made socket.
    if (m_session.CurrentPhase() == Session::Phase::Connecting) {
        m_session.Drop();
        Update();
    }
}

void BlockingDriver::RunUntil(const std::function<bool()>& done) {
    while (!done()) {
        if (m_session.Closed()) {
            break;
        }
        m_session.Tick(Clock::now());
        // Progress restarts the round, so done() sees the new state before anything waits.
        if (MoveBytes()) {
            continue;
        }
        const std::optional<Session::TimePoint> deadline = m_session.Deadline();
        // Asked again because Tick may have fulfilled done() without a byte moving; waiting then
        // would hold the caller up for nothing. Without a deadline the wait would have no end.
        if (done() || !deadline) {
            break;
        }
        // The wait watches one direction: a connect under way reports its end as writable, and
        // unsent bytes need room. Otherwise only input matters.
        const bool sending =
            m_session.CurrentPhase() == Session::Phase::Connecting || !m_session.Outgoing().empty();
        const platform::WaitOutcome waited = platform::WaitUntilReadyUnlessInterrupted(
            m_hSocket, sending ? platform::Readiness::Writable : platform::Readiness::Readable,
            *deadline, m_interrupt);
        if (waited == platform::WaitOutcome::Interrupted) {
            break;
        }
        // Writable says only that the attempt has ended, not how, so its result is asked for. A
        // wait that timed out falls through to the next Tick.
        if (waited == platform::WaitOutcome::Ready &&
            m_session.CurrentPhase() == Session::Phase::Connecting) {
            if (platform::ConnectSucceeded(m_hSocket)) {
                m_session.Connected(Clock::now());
            } else {
                m_session.ConnectFailed(Clock::now());
            }
        }
    }
    Update();
}

// Reads what has come, then sends what is due: stray bytes are in the session before a line goes
// out, so they cannot pass for its answer. True when anything moved.
bool BlockingDriver::MoveBytes() {
    bool moved = false;
    if (m_session.WantsBytes()) {
        std::array<char, kReadChunkSize> chunk;
        const platform::IoResult received =
            platform::ReceiveSome(m_hSocket, chunk.data(), chunk.size());
        if (received.status == platform::IoStatus::Done) {
            m_session.Received(std::string_view(chunk.data(), received.count), Clock::now());
        } else if (received.status == platform::IoStatus::Ended) {
            m_session.Ended(Clock::now());
        }
        // An ended stream counts as movement too, so RunUntil checks the session again instead of
        // waiting on a dead socket.
        moved = received.status != platform::IoStatus::WouldBlock;
    }
    const std::string_view outgoing = m_session.Outgoing();
    if (!outgoing.empty() && m_session.CurrentPhase() != Session::Phase::Connecting) {
        const platform::IoResult sent = platform::SendSome(m_hSocket, outgoing);
        if (sent.status == platform::IoStatus::Done) {
            // A send may take part of a line, say 4 of the 11 bytes of "get_input1\n"; the session
            // needs the true count to know what is left.
            m_session.Wrote(sent.count, Clock::now());
        } else if (sent.status == platform::IoStatus::Ended) {
            m_session.Ended(Clock::now());
        }
        moved = moved || sent.status != platform::IoStatus::WouldBlock;
    }
    return moved;
}

void BlockingDriver::Update() {
    if (m_session.Closed()) {
        CloseSocket();
    }
}

void BlockingDriver::CloseSocket() {
    if (m_hSocket != platform::kNoSocket) {
        platform::CloseSocket(m_hSocket);
        // Forgetting the handle makes a second call do nothing, as when the destructor follows
        // Update.
        m_hSocket = platform::kNoSocket;
    }
}

}  // namespace zr715
