// SPDX-License-Identifier: MIT
#include "link/CDeviceLink.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "link/ReplyBuffer.h"
#include "platform/net/SocketIo.h"

namespace {

using Clock = std::chrono::steady_clock;

// Read at a time; what lies behind a reply waits in the conversation for the next exchange.
constexpr std::size_t kReadChunkSize = 4096;

std::string_view WithoutLineEnd(std::string_view line) {
    return line.substr(0, line.find(zr715::kLineEnd));
}

}  // namespace

CDeviceLink::CDeviceLink(std::chrono::milliseconds replyLimit)
    : m_hSocket(kNoSocket), m_conversation(replyLimit) {}

CDeviceLink::~CDeviceLink() {
    DropLink();
}

bool CDeviceLink::OpenLink(const std::string& address, unsigned port) {
    DropLink();
    m_conversation.Reset();
    m_hSocket = platform::ConnectWithin(address, static_cast<std::uint16_t>(port & 0xFFFFu),
                                        zr715::kConnectTimeLimit, m_interruptFd);
    return IsOpen();
}

bool CDeviceLink::LogIn(const std::string& password) {
    if (!IsOpen()) {
        return false;
    }
    zr715::Operation login = zr715::Operation::LogIn(password);
    Run(login);
    return login.LoginAccepted();
}

void CDeviceLink::SendCommand(zr715::Command command, int channel) {
    Begin({zr715::FormatCommand(command, channel)});
}

const char* CDeviceLink::ReadReply() {
    if (IsOpen() && !m_exchangeUnderWay) {
        Begin({{}, false});
    }
    const zr715::Reply reply = Finish();
    g_nReplyLen = static_cast<std::int32_t>(reply.text.size());
    std::memcpy(g_szReply, reply.text.data(), reply.text.size());
    g_szReply[g_nReplyLen] = '\0';
    return g_szReply;
}

void CDeviceLink::SendLine(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return;
    }
    Begin({std::string(text) + zr715::kLineEnd});
}

void CDeviceLink::Run(zr715::Operation& operation) {
    // One look at the interrupt fd, not one per exchange: every wait watches it anyway.
    if (Interrupted()) {
        return;
    }
    m_waitInterrupted = false;
    while (!operation.Done() && !m_waitInterrupted) {
        Begin(operation.Next());
        operation.Answer(Finish());
    }
}

bool CDeviceLink::Interrupted() const {
    return platform::HasInput(m_interruptFd);
}

void CDeviceLink::CloseLink() {
    if (!IsOpen()) {
        return;
    }
    m_conversation.Abandon();
    m_conversation.TakeReply();
    if (!m_conversation.Lost()) {
        Trace(TraceKind::Sent, WithoutLineEnd(zr715::kQuitLine));
        // Bounded like every send; a module that takes nothing more is simply left.
        const Clock::time_point deadline = Clock::now() + m_conversation.Limit();
        std::string_view rest = zr715::kQuitLine;
        while (!rest.empty()) {
            const platform::IoResult sent = platform::SendSome(m_hSocket, rest);
            if (sent.status == platform::IoStatus::Done) {
                rest.remove_prefix(sent.count);
            } else if (sent.status == platform::IoStatus::Ended ||
                       !platform::WaitUntilReady(m_hSocket, platform::Readiness::Writable,
                                                 deadline)) {
                break;
            }
        }
    }
    DropLink();
}

void CDeviceLink::DropLink() {
    if (!IsOpen()) {
        return;
    }
    platform::CloseSocket(m_hSocket);
    m_hSocket = kNoSocket;
    m_exchangeUnderWay = false;
}

void CDeviceLink::AdoptSocketForTesting(int socket) {
    DropLink();
    m_conversation.Reset();
    m_hSocket = socket;
}

// Starts the exchange and sends its line, bounded by the limit.
void CDeviceLink::Begin(const zr715::Exchange& exchange) {
    if (!IsOpen()) {
        return;
    }
    if (m_exchangeUnderWay) {
        m_conversation.Abandon();
        m_conversation.TakeReply();
    }
    if (!exchange.line.empty() && !m_conversation.Lost()) {
        Trace(exchange.secret ? TraceKind::SentSecret : TraceKind::Sent,
              WithoutLineEnd(exchange.line));
    }
    m_conversation.Begin(exchange.line, exchange.owed, Clock::now());
    m_exchangeUnderWay = true;
    Drive();
}

// Waits for the reply of the exchange under way.
zr715::Reply CDeviceLink::Finish() {
    if (!IsOpen() || !m_exchangeUnderWay) {
        return {};
    }
    Drive();
    m_exchangeUnderWay = false;
    zr715::Reply reply = m_conversation.TakeReply().value_or(zr715::Reply{});
    Trace(reply.arrived ? TraceKind::Received : TraceKind::Missing, reply.text);
    return reply;
}

// Moves bytes and time into the conversation until the exchange has gone out (Sending) or has
// ended (AwaitingReply): Begin stops once the line is out, Finish once the reply is in.
void CDeviceLink::Drive() {
    using Phase = zr715::Conversation::Phase;
    std::array<char, kReadChunkSize> chunk;
    const bool untilSent = m_conversation.CurrentPhase() == Phase::Sending;
    for (;;) {
        const Phase phase = m_conversation.CurrentPhase();
        if (phase == Phase::Sending) {
            const platform::IoResult sent =
                platform::SendSome(m_hSocket, m_conversation.Outgoing());
            if (sent.status == platform::IoStatus::Done) {
                m_conversation.Wrote(sent.count, Clock::now());
            } else if (sent.status == platform::IoStatus::Ended) {
                m_conversation.Ended();
            } else {
                const platform::WaitOutcome waited = platform::WaitUntilReadyUnlessInterrupted(
                    m_hSocket, platform::Readiness::Writable, *m_conversation.Deadline(),
                    m_interruptFd);
                if (waited == platform::WaitOutcome::Interrupted) {
                    m_waitInterrupted = true;
                    m_conversation.Ended();
                } else if (waited == platform::WaitOutcome::TimedOut) {
                    m_conversation.Tick(Clock::now());
                }
            }
            continue;
        }
        if (phase != Phase::AwaitingReply || untilSent) {
            return;
        }
        const platform::IoResult received =
            platform::ReceiveSome(m_hSocket, chunk.data(), chunk.size());
        if (received.status == platform::IoStatus::Done) {
            m_conversation.Received(std::string_view(chunk.data(), received.count), Clock::now());
        } else if (received.status == platform::IoStatus::Ended) {
            m_conversation.Ended();
        } else {
            m_conversation.Tick(Clock::now());
            if (m_conversation.CurrentPhase() == Phase::AwaitingReply &&
                platform::WaitUntilReadyUnlessInterrupted(
                    m_hSocket, platform::Readiness::Readable, *m_conversation.Deadline(),
                    m_interruptFd) == platform::WaitOutcome::Interrupted) {
                m_waitInterrupted = true;
                m_conversation.Abandon();
            }
        }
    }
}

void CDeviceLink::Trace(TraceKind kind, std::string_view line) const {
    if (m_trace) {
        m_trace(kind, line);
    }
}
