// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/SocketHandle.h"

// The server's side of TCP: listening and taking connections, without ever blocking.
namespace platform {

struct ListenSettings {
    int backlog = 16;  // connections waiting to be taken; the system may cap it
    // > 0: segments offered in the handshake, and so on every accepted connection, are no
    // larger. Winsock cannot set this, so there it is left to the system.
    int maxSegmentSize = 0;
};

// A non-blocking socket listening on `address` (dotted IPv4) and `port` (0: any free port). On
// success stores the port it got in *boundPort; on failure returns kNoSocket, nothing left open,
// and explains in *error if given.
SocketHandle ListenTcp(const std::string& address, std::uint16_t port,
                       const ListenSettings& settings, std::uint16_t* boundPort,
                       std::string* error);

enum class AcceptStatus {
    Accepted,
    NoneWaiting,
    OutOfResources,  // no descriptor or buffer free: try again once one is
    Failed,
};

struct AcceptResult {
    AcceptStatus status;
    SocketHandle socket = kNoSocket;  // when Accepted: non-blocking, not inherited by children
    std::string peer{};               // when Accepted: where the client is, "127.0.0.1:50312"
};

// Takes the next waiting connection off `listener`; a connection that its client gave up
// before it was taken is skipped.
AcceptResult AcceptConnection(SocketHandle listener);

}  // namespace platform
