// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/net/SocketHandle.h"

namespace platform {

// A TCP connection attempt that has been started without waiting for it.
struct ConnectAttempt {
    SocketHandle socket = kNoSocket;  // kNoSocket: it failed at once and nothing is left open
    bool connected = false;  // already connected; otherwise the socket turns writable once done
};

// Makes a non-blocking TCP socket and starts connecting it to `address` on `port`. The address
// is read by the classic parser: dotted parts in decimal, octal or hex, fewer than four parts
// allowed ("127.1"), the text ending at the first blank; no host-name lookup. Text the parser
// refuses makes no socket at all.
ConnectAttempt StartConnect(const std::string& address, std::uint16_t port);

// Once a started attempt's socket is writable: true when the connection was made.
bool ConnectSucceeded(SocketHandle socket);

// StartConnect, then waits at most `limit` for the connection. Returns the connected socket,
// still non-blocking, or kNoSocket with nothing left open. Once `interrupt` has bytes to read
// (see WaitUntilReadyUnlessInterrupted) it gives up: at once when they are there before it
// starts, else as soon as they come.
SocketHandle ConnectWithin(const std::string& address, std::uint16_t port,
                           std::chrono::milliseconds limit, SocketHandle interrupt = kNoSocket);

}  // namespace platform
