// SPDX-License-Identifier: MIT
#pragma once

#include <utility>

#include "platform/net/SocketHandle.h"
#include "platform/net/SocketIo.h"

namespace zr715sim {

// Owns one socket and closes it once.
class UniqueSocket {
  public:
    // Holds a socket handle, or kNoSocket for none, and passes it on only by move, which leaves
    // the source empty.
    UniqueSocket() = default;
    explicit UniqueSocket(platform::SocketHandle socket) : m_socket(socket) {}
    ~UniqueSocket() { Reset(); }
    UniqueSocket(UniqueSocket&& other) noexcept
        : m_socket(std::exchange(other.m_socket, platform::kNoSocket)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        // Without this test, a move onto itself would close the socket and keep kNoSocket.
        if (this != &other) {
            Reset();
            m_socket = std::exchange(other.m_socket, platform::kNoSocket);
        }
        return *this;
    }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;

    // Only lends the handle: this object still closes it.
    platform::SocketHandle Get() const { return m_socket; }
    bool Valid() const { return m_socket != platform::kNoSocket; }
    void Reset() {
        if (Valid()) {
            platform::CloseSocket(m_socket);
            // Makes a second Reset(), or the destructor after one, do nothing.
            m_socket = platform::kNoSocket;
        }
    }

  private:
    platform::SocketHandle m_socket = platform::kNoSocket;
};

}  // namespace zr715sim
