// SPDX-License-Identifier: MIT
#include "panel/EventLoopLink.h"

#include <QSocketNotifier>
#include <array>
#include <cstdint>

#include "link/ProtocolConstants.h"
#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunkSize = 4096;

}  // namespace

EventLoopLink::EventLoopLink(std::chrono::milliseconds replyLimit)
    : m_session(replyLimit), m_socket(platform::kNoSocket) {
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { OnDeadline(); });
}

EventLoopLink::~EventLoopLink() {
    Drop();
}

bool EventLoopLink::IsOpen() const {
    return m_socket != platform::kNoSocket;
}

bool EventLoopLink::Connect(const std::string& address, unsigned port) {
    Drop();
    m_session.Restart();
    const platform::ConnectAttempt attempt =
        platform::StartConnect(address, static_cast<std::uint16_t>(port & 0xFFFFu));
    if (attempt.socket == platform::kNoSocket) {
        return false;
    }
    m_socket = attempt.socket;
    m_connecting = true;
    m_readable = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    m_writable = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write);
    m_readable->setEnabled(false);
    connect(m_readable.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    connect(m_writable.get(), &QSocketNotifier::activated, this, [this] { OnWritable(); });
    // Even a connection made at once is reported from the event loop, when the socket shows
    // writable, so the caller never hears back before Connect has returned.
    m_connectDeadline = Clock::now() + zr715::kConnectTimeLimit;
    ArmTimer(m_connectDeadline);
    return true;
}

void EventLoopLink::Push(zr715::Operation operation) {
    m_session.Push(std::move(operation), Clock::now());
    if (!m_connecting) {
        Pump();
    }
}

void EventLoopLink::Close() {
    const std::string last = m_connecting ? std::string() : m_session.Leave();
    if (IsOpen() && !last.empty()) {
        // One try: a module that takes nothing more is simply left.
        const platform::IoResult sent = platform::SendSome(m_socket, last);
        NoteSent(std::string_view(last).substr(0, sent.count));
    }
    Drop();
}

void EventLoopLink::Drop() {
    m_session.Leave();
    RetireNotifiers();
    m_deadline.stop();
    m_connecting = false;
    if (IsOpen()) {
        platform::CloseSocket(m_socket);
        m_socket = platform::kNoSocket;
    }
}

void EventLoopLink::OnConnectable() {
    m_connecting = false;
    m_deadline.stop();
    const bool connected = platform::ConnectSucceeded(m_socket);
    if (!connected) {
        Drop();
    } else {
        Pump();
    }
    if (m_callbacks.connectEnded) {
        m_callbacks.connectEnded(connected);
    }
}

void EventLoopLink::OnReadable() {
    std::array<char, kReadChunkSize> chunk;
    const platform::IoResult received = platform::ReceiveSome(m_socket, chunk.data(), chunk.size());
    if (received.status == platform::IoStatus::Done) {
        m_session.Received(std::string_view(chunk.data(), received.count), Clock::now());
    } else if (received.status == platform::IoStatus::Ended) {
        m_session.Ended(Clock::now());
    }
    Pump();
}

void EventLoopLink::OnWritable() {
    if (m_connecting) {
        OnConnectable();
        return;
    }
    Pump();
}

void EventLoopLink::OnDeadline() {
    if (m_connecting && Clock::now() < m_connectDeadline) {
        ArmTimer(m_connectDeadline);
        return;
    }
    if (m_connecting) {
        Drop();
        if (m_callbacks.connectEnded) {
            m_callbacks.connectEnded(false);
        }
        return;
    }
    m_session.Tick(Clock::now());
    Pump();
}

void EventLoopLink::Pump() {
    if (!IsOpen()) {
        return;
    }
    while (!m_session.Outgoing().empty()) {
        const platform::IoResult sent = platform::SendSome(m_socket, m_session.Outgoing());
        if (sent.status == platform::IoStatus::Done) {
            NoteSent(m_session.Outgoing().substr(0, sent.count));
            m_session.Wrote(sent.count, Clock::now());
        } else {
            if (sent.status == platform::IoStatus::Ended) {
                m_session.Ended(Clock::now());
            }
            break;
        }
    }
    m_writable->setEnabled(!m_session.Outgoing().empty());
    m_readable->setEnabled(m_session.WantsBytes());
    if (const auto deadline = m_session.Deadline()) {
        ArmTimer(*deadline);
    }
    ReportFinished();
}

// Each report may open a message box, and its event loop may bring more replies; those are
// reported by the loop here, in order, once the report before them has returned.
void EventLoopLink::ReportFinished() {
    if (m_reporting) {
        return;
    }
    m_reporting = true;
    while (std::optional<zr715::Operation> finished = m_session.TakeFinished()) {
        if (m_callbacks.operationEnded) {
            m_callbacks.operationEnded(std::move(*finished));
        }
    }
    m_reporting = false;
}

void EventLoopLink::NoteSent(std::string_view bytes) const {
    if (m_callbacks.sent && !bytes.empty()) {
        m_callbacks.sent(bytes);
    }
}

// A notifier may be dropped from inside its own signal: it goes once that has returned.
void EventLoopLink::RetireNotifiers() {
    for (std::unique_ptr<QSocketNotifier>* notifier : {&m_readable, &m_writable}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->disconnect();
            notifier->release()->deleteLater();
        }
    }
}

// Every exchange brings a later deadline; setting the timer again for each would cost more
// than the exchange. A timer due no later than `deadline` is left to run: when it fires early
// it finds nothing due and is set for what is left.
void EventLoopLink::ArmTimer(Clock::time_point deadline) {
    if (m_deadline.isActive() && m_armedFor <= deadline) {
        return;
    }
    m_armedFor = deadline;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    m_deadline.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
}
