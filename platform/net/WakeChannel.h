// SPDX-License-Identifier: MIT
#pragma once

#include "platform/net/SocketHandle.h"

namespace platform {

// A wake-up that another thread, a signal handler or a console control handler can give, and
// that the socket waits watch as they watch a socket: a pipe on POSIX systems, a connected pair
// of loopback sockets under Winsock, whose waits watch sockets only.
class WakeChannel {
  public:
    WakeChannel();  // Valid() is false when the system could not make one
    ~WakeChannel();
    WakeChannel(const WakeChannel&) = delete;
    WakeChannel& operator=(const WakeChannel&) = delete;

    bool Valid() const { return m_read != kNoSocket; }
    // Makes WaitHandle() readable until Drain(). Safe in a signal handler, from any thread.
    void Notify() const;
    // Takes every wake-up given so far.
    void Drain() const;
    // Readable while a wake-up waits: the `interrupt` of the socket waits, or a PollEntry.
    SocketHandle WaitHandle() const { return m_read; }

  private:
    SocketHandle m_read = kNoSocket;
    SocketHandle m_write = kNoSocket;
};

}  // namespace platform
