// SPDX-License-Identifier: MIT
#include "platform/net/SocketIo.h"

#include <algorithm>
#include <climits>

#include "platform/net/win32/Winsock.h"

namespace platform {
namespace {

// Winsock counts bytes in an int.
int Clamped(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// Wine answers a reset connection's recv with 0, as for an orderly end, but still reports the
// reset to a poll as an error; Windows itself fails the recv with WSAECONNRESET.
bool PendingError(SocketHandle socket) {
    WSAPOLLFD entry{socket, POLLRDNORM, 0};
    return WSAPoll(&entry, 1, 0) == 1 && (entry.revents & POLLERR) != 0;
}

}  // namespace

ReceiveResult Receive(SocketHandle socket, char* buffer, std::size_t size) {
    for (;;) {
        const int received = recv(socket, buffer, Clamped(size), 0);
        if (received > 0) {
            return {ReceiveStatus::Data, static_cast<std::size_t>(received)};
        }
        if (received == 0) {
            return {PendingError(socket) ? ReceiveStatus::Failed : ReceiveStatus::EndOfStream};
        }
        if (!win32::LastErrorInterrupted()) {
            return {win32::LastErrorWouldBlock() ? ReceiveStatus::WouldBlock
                                                 : ReceiveStatus::Failed};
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
        const int sent = send(socket, bytes.data(), Clamped(bytes.size()), 0);
        if (sent >= 0) {
            return {sent > 0 || bytes.empty() ? IoStatus::Done : IoStatus::WouldBlock,
                    static_cast<std::size_t>(sent)};
        }
        if (win32::LastErrorInterrupted()) {
            continue;
        }
        return {win32::LastErrorWouldBlock() ? IoStatus::WouldBlock : IoStatus::Ended};
    }
}

void CloseSocket(SocketHandle socket) {
    closesocket(socket);
}

}  // namespace platform
