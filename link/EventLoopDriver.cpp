// SPDX-License-Identifier: MIT
#include "link/EventLoopDriver.h"

#include <array>

#include "link/ReadChunk.h"
#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"

namespace zr715 {
namespace {

using Clock = Session::Clock;

}  // namespace

EventLoopDriver::EventLoopDriver(Session& session, platform::LoopWatcher& watcher,
                                 std::function<void()> changed)
    : m_session(session), m_watcher(watcher), m_changed(std::move(changed)) {
    m_watcher.Attach(*this);
}

// Ends both the watch and the timer, the two ways the watcher could call back into this object.
EventLoopDriver::~EventLoopDriver() {
    CloseSocket();
    m_watcher.WakeAt(std::nullopt);
}

void EventLoopDriver::Connect(const std::string& address, std::uint16_t port) {
    CloseSocket();
    // Opened before the attempt, so that a failure at once is reported to a session already open.
    m_session.Open(Clock::now());
    m_hSocket = platform::StartConnect(address, port).socket;
    if (m_hSocket == platform::kNoSocket) {
        m_session.ConnectFailed(Clock::now());
    }
    // Connecting: writable once the attempt has ended, made at once or not.
    m_watcher.Watch(m_hSocket, false, true);
    // A failure at once leaves an event waiting; waking now brings it out through OnDeadline,
    // after this call has returned.
    m_watcher.WakeAt(m_session.HasEvents() ? Clock::now() : m_session.Deadline());
}

void EventLoopDriver::Update() {
    Pump();
}

void EventLoopDriver::OnReadable() {
    std::array<char, kReadChunkSize> chunk;
    const platform::IoResult received =
        platform::ReceiveSome(m_hSocket, chunk.data(), chunk.size());
    if (received.status == platform::IoStatus::Done) {
        m_session.Received(std::string_view(chunk.data(), received.count), Clock::now());
    } else if (received.status == platform::IoStatus::Ended) {
        m_session.Ended(Clock::now());
    }
    // Sending comes before telling here and in the other callbacks, so the socket and the watcher
    // are up to date when the program's function runs and perhaps calls Update.
    Pump();
    Tell();
}

void EventLoopDriver::OnWritable() {
    // Writable has two meanings: while connecting, the attempt has ended and its result must be
    // asked for; later, there is room to send.
    if (m_session.CurrentPhase() == Session::Phase::Connecting) {
        if (platform::ConnectSucceeded(m_hSocket)) {
            m_session.Connected(Clock::now());
        } else {
            m_session.ConnectFailed(Clock::now());
        }
    }
    Pump();
    Tell();
}

// Runs for the session's own deadlines and also when Pump asked to be woken at once because events
// were waiting.
void EventLoopDriver::OnDeadline() {
    m_session.Tick(Clock::now());
    Pump();
    Tell();
}

// Sends what is due, then points the watcher at what the session waits for. What the session has
// to tell is told from the loop, at once; while the program is being told (in a message box's
// own loop, say), it takes it when that returns.
void EventLoopDriver::Pump() {
    const bool connecting = m_session.CurrentPhase() == Session::Phase::Connecting;
    while (!connecting && !m_session.Outgoing().empty()) {
        const platform::IoResult sent = platform::SendSome(m_hSocket, m_session.Outgoing());
        if (sent.status == platform::IoStatus::WouldBlock) {
            break;
        }
        if (sent.status == platform::IoStatus::Ended) {
            m_session.Ended(Clock::now());
            continue;
        }
        if (m_sent) {
            // Shown before Wrote, which moves the front of Outgoing on: if 2 bytes of "abc" went
            // out, the observer sees "ab", and only "c" is left afterwards.
            m_sent(m_session.Outgoing().substr(0, sent.count));
        }
        m_session.Wrote(sent.count, Clock::now());
    }
    if (m_session.Closed()) {
        CloseSocket();
    } else {
        // Room to send is watched for only while something is unsent or the attempt is under way;
        // an idle socket nearly always has room and would keep waking the loop.
        m_watcher.Watch(m_hSocket, m_session.WantsBytes(),
                        connecting || !m_session.Outgoing().empty());
    }
    // While telling, an immediate wake would find Tell returning at once and the events still
    // there, and would repeat without end in a nested loop. The session's deadline is used
    // instead.
    m_watcher.WakeAt(m_session.HasEvents() && !m_telling ? Clock::now() : m_session.Deadline());
}

void EventLoopDriver::Tell() {
    if (m_telling || !m_changed) {
        return;
    }
    m_telling = true;
    m_changed();
    m_telling = false;
}

void EventLoopDriver::CloseSocket() {
    // The watch ends before the close, because the system may give the freed descriptor number to
    // another socket.
    m_watcher.Watch(platform::kNoSocket, false, false);
    if (m_hSocket != platform::kNoSocket) {
        platform::CloseSocket(m_hSocket);
        m_hSocket = platform::kNoSocket;
    }
}

}  // namespace zr715
