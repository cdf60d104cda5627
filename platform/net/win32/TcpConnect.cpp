// SPDX-License-Identifier: MIT
#include "platform/net/TcpConnect.h"

#include "platform/net/SocketIo.h"
#include "platform/net/win32/Winsock.h"

namespace platform {

// Starts a TCP connection under Winsock without waiting for it. StartConnect returns a connected
// socket, one whose connect still runs, or a default ConnectAttempt on failure with no socket left
// open. For one still running, the caller waits on the socket and then asks ConnectSucceeded for
// the outcome.
ConnectAttempt StartConnect(const std::string& address, std::uint16_t port) {
    win32::EnsureWinsock();
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = inet_addr(address.c_str());
    if (peer.sin_addr.s_addr == INADDR_NONE) {
        return {};
    }
    const SocketHandle socket = win32::NewTcpSocket();
    if (socket == kNoSocket) {
        return {};
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return {socket, true};
    }
    // A non-blocking connect says it would block while it goes on in the background.
    if (win32::LastErrorWouldBlock() || win32::LastErrorInterrupted()) {
        return {socket, false};
    }
    CloseSocket(socket);
    return {};
}

// No pending error is not proof of a connection: SO_ERROR is also 0 while the connect runs, so
// this has meaning only after the wait.
bool ConnectSucceeded(SocketHandle socket) {
    int error = 0;
    int length = sizeof error;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) ==
               0 &&
           error == 0;
}

}  // namespace platform
