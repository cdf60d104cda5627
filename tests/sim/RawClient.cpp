// SPDX-License-Identifier: MIT
#include "RawClient.h"

#include <array>
#include <utility>

#include "platform/net/SocketIo.h"
#include "platform/net/SocketOptions.h"
#include "platform/net/TcpConnect.h"

namespace {

using Clock = std::chrono::steady_clock;
// Carries bytes between a test and one TCP socket, and remembers how the stream ended. ReadLine
// and ReadUntilEnd share m_buffer and fill it through ReceiveSome, so what one leaves there the
// next one gets. Sending and receiving first check Connected(), so after Close() they do nothing,
// while complete lines already buffered can still be read.
constexpr std::chrono::seconds kConnectLimit{5};

}  // namespace

RawClient::RawClient(std::uint16_t port)
    : m_socket(platform::ConnectWithin("127.0.0.1", port, kConnectLimit)) {}

RawClient::~RawClient() {
    Close();
}

void RawClient::Send(const std::string& bytes) {
    std::string_view rest = bytes;
    // A send may take only part of the bytes, so the loop goes on with the rest.
    while (Connected() && !rest.empty()) {
        const platform::IoResult sent = platform::SendSome(m_socket, rest);
        // Gives up silently and leaves m_sendFailed alone; only SendWithoutBlocking sets that
        // flag.
        if (sent.status == platform::IoStatus::Ended) {
            return;
        }
        if (sent.status == platform::IoStatus::WouldBlock) {
            platform::WaitUntilReady(m_socket, platform::Readiness::Writable,
                                     Clock::now() + std::chrono::seconds{30});
        }
        rest.remove_prefix(sent.count);
    }
}

std::size_t RawClient::SendWithoutBlocking(const std::string& bytes) {
    std::size_t sent = 0;
    while (Connected() && sent < bytes.size()) {
        const platform::IoResult result =
            platform::SendSome(m_socket, std::string_view(bytes).substr(sent));
        // A full buffer just ends the loop. An ended connection also sets the flag, and no later
        // call clears it.
        if (result.status != platform::IoStatus::Done) {
            m_sendFailed = m_sendFailed || result.status == platform::IoStatus::Ended;
            break;
        }
        sent += result.count;
    }
    return sent;
}

std::optional<std::string> RawClient::ReadLine(std::chrono::milliseconds timeout) {
    // Fixed once, so bytes that trickle in cannot stretch the timeout.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the socket is touched. If "OK\n0\n" arrived together, this
        // call returns "OK\n" and the next one "0\n" without receiving, even when the stream has
        // ended since.
        const std::size_t lineFeed = m_buffer.find('\n');
        if (lineFeed != std::string::npos) {
            std::string line = m_buffer.substr(0, lineFeed + 1);
            m_buffer.erase(0, lineFeed + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !ReceiveSome(left)) {
            return std::nullopt;
        }
    }
}

std::string RawClient::ReadUntilEnd(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (m_end != End::Open || left.count() <= 0 || !ReceiveSome(left)) {
            // Returns what has come in on a timeout too, so callers need StreamEnd() to tell a
            // timeout from an end. The exchange leaves the buffer empty.
            return std::exchange(m_buffer, {});
        }
    }
}

bool RawClient::ReceiveSome(std::chrono::milliseconds timeout) {
    if (!Connected() || m_end != End::Open ||
        !platform::WaitUntilReady(m_socket, platform::Readiness::Readable,
                                  Clock::now() + timeout)) {
        return false;
    }
    std::array<char, 4096> chunk;
    const platform::ReceiveResult received =
        platform::Receive(m_socket, chunk.data(), chunk.size());
    switch (received.status) {
        case platform::ReceiveStatus::Data:
            ++m_receives;
            m_buffer.append(chunk.data(), received.count);
            return true;
        // Ready but without data is not the end: the caller loops with the time it has left.
        case platform::ReceiveStatus::WouldBlock:
            return true;
        case platform::ReceiveStatus::EndOfStream:
            m_end = End::Closed;
            return false;
        case platform::ReceiveStatus::Failed:
            m_end = End::Reset;
            return false;
    }
    return false;
}

void RawClient::StopSending() {
    if (Connected()) {
        platform::StopSending(m_socket);
    }
}

void RawClient::Abort() {
    if (Connected()) {
        platform::CloseWithReset(m_socket);
    }
    Close();
}

void RawClient::Close() {
    if (Connected()) {
        platform::CloseSocket(m_socket);
        // Marks the socket as gone, so the destructor does not close it again after an explicit
        // Close().
        m_socket = platform::kNoSocket;
    }
}
