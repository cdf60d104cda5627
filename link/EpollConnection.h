// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "link/Poller.h"
#include "link/Session.h"
#include "platform/net/SocketHandle.h"

namespace zr715 {

// Drives one session among many on a shared epoll set: a non-blocking socket watched
// edge-triggered. It only moves bytes and time, as far as the socket allows, never waiting.
class EpollConnection {
  public:
    using TimePoint = Session::TimePoint;

    EpollConnection(Session& session, Poller& poller, std::uint64_t token)
        : m_session(session), m_poller(poller), m_token(token) {}
    ~EpollConnection();  // closes the socket without a word
    EpollConnection(const EpollConnection&) = delete;
    EpollConnection& operator=(const EpollConnection&) = delete;

    // Opens the session and starts connecting to `address` (dotted decimal) on `port`; the
    // socket joins the poller under the token.
    void Connect(const std::string& address, std::uint16_t port, TimePoint now);
    // What the poller reported for the socket.
    void OnEvents(std::uint32_t events, TimePoint now);
    // The time, for the session's deadlines.
    void Tick(TimePoint now);
    // After the program changed the session: sends what is due; closes the socket once the
    // session is closed.
    void Update(TimePoint now);

  private:
    void Pump(TimePoint now);
    void CloseSocket();

    Session& m_session;
    Poller& m_poller;
    const std::uint64_t m_token;
    platform::SocketHandle m_hSocket = platform::kNoSocket;
    // What the socket has said since we last found it empty or full (edge-triggered).
    bool m_readable = false;
    bool m_writable = false;
    bool m_hungUp = false;
};

}  // namespace zr715
