// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/SocketHandle.h"

namespace testsupport {

// The module's end of one loopback connection, with byte-level control: it listens on
// 127.0.0.1 on a free port, accepts one client, writes raw bytes and collects what arrives.
class LoopbackPeer {
  public:
    LoopbackPeer();  // listening at once
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t Port() const { return m_port; }

    // Accepts one connection; false when none came within `timeout`. The default leaves time for
    // a program to start on a busy machine, under Wine too.
    bool Accept(std::chrono::milliseconds timeout = std::chrono::seconds{30});

    // Writes all of `bytes`; false once the client is gone.
    bool Write(std::string_view bytes);

    // What the client sends until it closes its end, or until `timeout`.
    std::string ReadUntilClosed(std::chrono::milliseconds timeout = std::chrono::seconds{5});

    // At least `count` bytes the client sent, fewer only when `timeout` ran out or it closed.
    std::string ReadAtLeast(std::size_t count,
                            std::chrono::milliseconds timeout = std::chrono::seconds{5});

    void Close();  // ends the connection normally (FIN)
    void Reset();  // ends the connection with a TCP reset

  private:
    // Appends what one receive brings; false when nothing came before `deadline` or the client
    // closed its end.
    bool ReadSome(std::string& into, std::chrono::steady_clock::time_point deadline);

    platform::SocketHandle m_listener = platform::kNoSocket;
    platform::SocketHandle m_connection = platform::kNoSocket;
    std::uint16_t m_port = 0;
};

}  // namespace testsupport
