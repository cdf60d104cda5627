// SPDX-License-Identifier: MIT
#include "platform/net/win32/Winsock.h"

#include <mutex>

namespace platform::win32 {

// Starts Winsock on first use and makes the non-blocking sockets for connecting and listening.
// When several threads arrive together, call_once lets one run WSAStartup while the others wait
// for it to finish.
void EnsureWinsock() {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

SocketHandle NewTcpSocket() {
    EnsureWinsock();
    const SOCKET socket = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        return kNoSocket;
    }
    u_long nonBlocking = 1;
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
        // A socket left in blocking mode could stall callers that expect WSAEWOULDBLOCK, so it is
        // given up.
        closesocket(socket);
        return kNoSocket;
    }
    return socket;
}

// Ask right after the failed call: a later Winsock call on the same thread may replace the code.
bool LastErrorWouldBlock() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

bool LastErrorInterrupted() {
    return WSAGetLastError() == WSAEINTR;
}

}  // namespace platform::win32
