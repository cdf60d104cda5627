// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "bridge/metrics/ScrapeExchange.h"
#include "platform/net/SocketHandle.h"

namespace zr715bridge {

// One connection to the metrics endpoint: its socket and its exchange, and the bytes moved
// between them. Closes its socket when it goes.
class ScrapeConnection {
  public:
    using TimePoint = ScrapeExchange::TimePoint;

    // `serial` tells the order connections came in.
    ScrapeConnection(platform::SocketHandle socket, TimePoint accepted, std::uint64_t serial)
        : m_socket(socket), m_exchange(accepted), m_serial(serial) {}
    // After a whole answer, first reads what else the client sent: a close with unread bytes
    // resets the connection, which can cut off the answer on its way. After an answer cut short,
    // resets it: what is still queued goes nowhere, and the client learns the answer is cut.
    ~ScrapeConnection();
    ScrapeConnection(const ScrapeConnection&) = delete;
    ScrapeConnection& operator=(const ScrapeConnection&) = delete;

    // Reads what has come, while the request is coming in; false when the client went, or ended
    // its side, before its request was whole: then there is nothing to answer.
    bool Read(TimePoint now);
    // Sends what the socket takes now; false when the client is gone.
    bool Write();

    ScrapeExchange& Exchange() { return m_exchange; }
    const ScrapeExchange& Exchange() const { return m_exchange; }
    platform::SocketHandle Socket() const { return m_socket; }
    std::uint64_t Serial() const { return m_serial; }

  private:
    const platform::SocketHandle m_socket;
    ScrapeExchange m_exchange;
    const std::uint64_t m_serial;
};

}  // namespace zr715bridge
