// SPDX-License-Identifier: MIT
#include "platform/net/TcpConnect.h"

#include "platform/net/SocketIo.h"

namespace platform {

// Connects within one overall limit, whose deadline is fixed first so that starting the attempt
// counts against it. The caller owns the returned socket.
SocketHandle ConnectWithin(const std::string& address, std::uint16_t port,
                           std::chrono::milliseconds limit, SocketHandle interrupt) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (HasInput(interrupt)) {
        return kNoSocket;
    }
    const ConnectAttempt attempt = StartConnect(address, port);
    if (attempt.socket == kNoSocket || attempt.connected) {
        return attempt.socket;
    }
    // A failed attempt also turns the socket writable, so being ready is not enough and
    // ConnectSucceeded must confirm it.
    if (WaitUntilReadyUnlessInterrupted(attempt.socket, Readiness::Writable, deadline, interrupt) ==
            WaitOutcome::Ready &&
        ConnectSucceeded(attempt.socket)) {
        return attempt.socket;
    }
    CloseSocket(attempt.socket);
    return kNoSocket;
}

}  // namespace platform
