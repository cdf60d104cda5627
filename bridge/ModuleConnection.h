// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/Poller.h"
#include "link/Session.h"

namespace zr715bridge {

// One module's TCP connection on the shared loop: a non-blocking socket, watched edge-triggered,
// and the session that speaks the line protocol over it. Moves bytes between the two as far as
// the socket allows, never waiting.
class ModuleConnection {
  public:
    using TimePoint = zr715::Session::TimePoint;
    enum class State { Closed, Connecting, Open };

    ModuleConnection(std::chrono::milliseconds replyLimit, Poller& poller, std::uint64_t token);
    ~ModuleConnection();  // closes without a word
    ModuleConnection(const ModuleConnection&) = delete;
    ModuleConnection& operator=(const ModuleConnection&) = delete;

    // Starts connecting; false when that failed at once. The socket joins the poller.
    bool Connect(const std::string& address, std::uint16_t port, TimePoint now);
    // What the poller reported for the socket.
    void OnEvents(std::uint32_t events, TimePoint now);
    // The time, for the connect limit and the session's reply limits.
    void Tick(TimePoint now);
    void Push(zr715::Operation operation, TimePoint now);
    std::optional<zr715::Operation> TakeFinished() { return m_session.TakeFinished(); }

    State CurrentState() const { return m_state; }
    // Open, but the module closed or reset the connection, or stopped taking bytes.
    bool Lost() const { return m_state == State::Open && m_session.Lost(); }
    // Operations under way or queued.
    std::size_t Pending() const { return m_session.Pending(); }
    std::optional<TimePoint> Deadline() const;

    // Sends the quit line once logged in (if the socket takes it at once), then closes.
    void Close();

  private:
    void Pump(TimePoint now);
    void CloseSocket();

    Poller& m_poller;
    std::uint64_t m_token;
    int m_socket;
    State m_state = State::Closed;
    TimePoint m_connectDeadline{};
    // What the socket has said since we last found it empty or full (edge-triggered).
    bool m_readable = false;
    bool m_writable = false;
    bool m_hungUp = false;
    zr715::Session m_session;
};

}  // namespace zr715bridge
