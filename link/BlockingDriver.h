// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link/Session.h"
#include "platform/net/SocketHandle.h"

namespace zr715 {

// Drives a session with blocking waits (poll), for programs that do one thing at a time. It only
// moves bytes and time: what to send, when to read and how long to wait, the session says.
class BlockingDriver {
  public:
    explicit BlockingDriver(Session& session) : m_session(session) {}
    ~BlockingDriver();  // closes the socket without a word
    BlockingDriver(const BlockingDriver&) = delete;
    BlockingDriver& operator=(const BlockingDriver&) = delete;

    // From now on every wait also ends once `interrupt` has bytes to read (a WakeChannel's wait
    // handle that a stop signal notifies, say); nothing is read from it. kNoSocket: nothing
    // interrupts.
    void SetInterrupt(platform::SocketHandle interrupt) { m_interrupt = interrupt; }
    bool Interrupted() const;

    // Opens the session and connects to `address` (the classic parser: no host names) on `port`;
    // returns once the session has connected, failed, or been interrupted (then it is dropped).
    void Connect(const std::string& address, std::uint16_t port);
    // Moves bytes and time until `done()` holds, the session is closed or waits for nothing, or
    // an interrupt comes.
    void RunUntil(const std::function<bool()>& done);
    // Closes the socket once the session is closed: after the program dropped it.
    void Update();

  private:
    bool MoveBytes();
    void CloseSocket();

    Session& m_session;
    platform::SocketHandle m_hSocket = platform::kNoSocket;
    platform::SocketHandle m_interrupt = platform::kNoSocket;
};

}  // namespace zr715
