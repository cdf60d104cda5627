// SPDX-License-Identifier: MIT
#include "platform/net/SocketIo.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Moves bytes through a socket without waiting and folds errno into a few statuses. Receive keeps
// an orderly end apart from a failure; ReceiveSome builds on it and reports both as Ended. Calls
// interrupted by a signal are repeated, so callers do not see EINTR.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

ReceiveResult Receive(SocketHandle socket, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t received = recv(socket, buffer, size, MSG_DONTWAIT);
        if (received > 0) {
            return {ReceiveStatus::Data, static_cast<std::size_t>(received)};
        }
        // recv may also answer 0 when size is 0, so a caller needs room for at least one byte.
        if (received == 0) {
            return {ReceiveStatus::EndOfStream};
        }
        if (errno != EINTR) {
            return {WouldBlock(errno) ? ReceiveStatus::WouldBlock : ReceiveStatus::Failed};
        }
    }
}

IoResult ReceiveSome(SocketHandle socket, char* buffer, std::size_t size) {
    const ReceiveResult received = Receive(socket, buffer, size);
    switch (received.status) {
        case ReceiveStatus::Data:
            return {IoStatus::Done, received.count};
        case ReceiveStatus::WouldBlock:
            return {IoStatus::WouldBlock};
        default:
            return {IoStatus::Ended};
    }
}

IoResult SendSome(SocketHandle socket, std::string_view bytes) {
    for (;;) {
        // MSG_NOSIGNAL turns a send on a broken connection into an EPIPE error, hence Ended;
        // without it SIGPIPE would by default end the process.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            // A partial send is Done too: if the kernel takes 300 of 1000 bytes, the count is 300
            // and the caller still has 700 to send.
            return {sent > 0 || bytes.empty() ? IoStatus::Done : IoStatus::WouldBlock,
                    static_cast<std::size_t>(sent)};
        }
        if (errno == EINTR) {
            continue;
        }
        return {WouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Ended};
    }
}

void CloseSocket(SocketHandle socket) {
    close(socket);
}

}  // namespace platform
