// SPDX-License-Identifier: MIT
#include "bridge/metrics/ScrapeConnection.h"

#include <array>

#include "platform/net/SocketIo.h"
#include "platform/net/SocketOptions.h"

namespace zr715bridge {
namespace {

// Bytes a client sent after its request head, read and dropped before its connection closes.
constexpr std::size_t kDrainLimit = 64 * 1024;

}  // namespace

ScrapeConnection::~ScrapeConnection() {
    if (m_exchange.State() == ScrapeExchange::Phase::Sent) {
        std::array<char, 4096> dropped;
        // Stops at the first read that brings no data, so it does not wait for a client, or after
        // 16 full buffers, so an endless sender cannot hold the loop.
        for (std::size_t drained = 0; drained < kDrainLimit;) {
            const platform::ReceiveResult received =
                platform::Receive(m_socket, dropped.data(), dropped.size());
            if (received.status != platform::ReceiveStatus::Data) {
                break;
            }
            drained += received.count;
        }
    } else if (m_exchange.State() == ScrapeExchange::Phase::AnswerExpired) {
        platform::CloseWithReset(m_socket);
    }
    platform::CloseSocket(m_socket);
}

bool ScrapeConnection::Read(TimePoint now) {
    // True here means "keep the connection": the server also calls this on connections that are
    // already taking their answer, and those must be left alone.
    if (m_exchange.State() != ScrapeExchange::Phase::Reading) {
        return true;
    }
    std::array<char, kScrapeHeadLimit> buffer;
    // The read is limited to what the exchange still has room for, which must not exceed the
    // buffer.
    const platform::ReceiveResult received =
        platform::Receive(m_socket, buffer.data(), m_exchange.Room());
    if (received.status == platform::ReceiveStatus::Data) {
        m_exchange.Received(std::string_view(buffer.data(), received.count), now);
    }
    return received.status == platform::ReceiveStatus::Data ||
           received.status == platform::ReceiveStatus::WouldBlock;
}

// True does not mean that everything is sent. When the socket is full the rest stays in the
// exchange, and the server calls again once the socket is writable.
bool ScrapeConnection::Write() {
    while (!m_exchange.Outgoing().empty()) {
        const platform::IoResult sent = platform::SendSome(m_socket, m_exchange.Outgoing());
        if (sent.status == platform::IoStatus::WouldBlock) {
            return true;
        }
        if (sent.status == platform::IoStatus::Ended) {
            return false;
        }
        // Takes the sent bytes off the outgoing text, which moves the loop on after a partial
        // send.
        m_exchange.Wrote(sent.count);
    }
    return true;
}

}  // namespace zr715bridge
