// SPDX-License-Identifier: MIT
#include "platform/net/TcpConnect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/net/SocketIo.h"

namespace platform {

// Opens a TCP connection without waiting for it. StartConnect returns the socket and whether it is
// connected already; if not, the caller waits for it to become writable and then asks
// ConnectSucceeded how it went. A default ConnectAttempt means failure, with no socket left open.
ConnectAttempt StartConnect(const std::string& address, std::uint16_t port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = inet_addr(address.c_str());
    if (peer.sin_addr.s_addr == INADDR_NONE) {
        return {};
    }
    const SocketHandle socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return {};
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return {socket, true};
    }
    // A non-blocking connect interrupted by a signal goes on in the background, like one
    // still in progress.
    if (errno == EINPROGRESS || errno == EINTR) {
        return {socket, false};
    }
    CloseSocket(socket);
    return {};
}

bool ConnectSucceeded(SocketHandle socket) {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR clears it, so a second call after a failure could report success. It is
    // also 0 while the connect is still under way.
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace platform
