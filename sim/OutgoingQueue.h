// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "platform/net/SocketHandle.h"

namespace zr715sim {

// Bytes waiting to go out on one non-blocking socket, each piece at its own time, in order.
class OutgoingQueue {
  public:
    using Clock = std::chrono::steady_clock;

    // `bytes` go out at `due`, or right after everything queued earlier if that is later.
    // With a `pace`, they go one byte per send with that pause before each next byte.
    void Push(std::string bytes, Clock::time_point due, Clock::duration pace = {});
    // Sends what is due. Returns false when the socket failed.
    bool WriteDue(platform::SocketHandle socket, Clock::time_point now);
    // When the next piece is due; nullopt when nothing waits or the socket must drain first.
    std::optional<Clock::time_point> NextDue() const;
    bool Blocked() const { return m_blocked; }
    bool Empty() const { return m_pieces.empty(); }
    // The memory the waiting output takes: its bytes and the bookkeeping of every piece.
    std::size_t Footprint() const;
    void Clear();

  private:
    struct Piece {
        std::string bytes;
        std::size_t sent = 0;
        Clock::time_point due;
        Clock::duration pace;
    };
    std::deque<Piece> m_pieces;
    std::size_t m_pendingBytes = 0;
    bool m_blocked = false;  // the socket's send buffer was full
};

}  // namespace zr715sim
