// SPDX-License-Identifier: MIT
#include "platform/net/SocketOptions.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform {
namespace {

// Adjusts sockets that are already open. The results of the system calls are not passed on, so a
// caller cannot tell from here whether a setting was taken.
void SetInteger(SocketHandle socket, int level, int name, int value) {
    setsockopt(socket, level, name, &value, sizeof value);
}

}  // namespace

void SendWithoutDelay(SocketHandle socket) {
    SetInteger(socket, IPPROTO_TCP, TCP_NODELAY, 1);
}

void SetSendBufferSize(SocketHandle socket, int bytes) {
    SetInteger(socket, SOL_SOCKET, SO_SNDBUF, bytes);
}

void SetReceiveBufferSize(SocketHandle socket, int bytes) {
    SetInteger(socket, SOL_SOCKET, SO_RCVBUF, bytes);
}

void CloseWithReset(SocketHandle socket) {
    // Lingering switched on with a time of zero makes the later close discard unsent data and send
    // a reset; nothing is closed here.
    const linger abortive{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

// Ends the sending half only: the peer reads an end of stream, while this side can still receive.
void StopSending(SocketHandle socket) {
    shutdown(socket, SHUT_WR);
}

}  // namespace platform
