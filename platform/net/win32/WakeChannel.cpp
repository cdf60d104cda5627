// SPDX-License-Identifier: MIT
#include "platform/net/WakeChannel.h"

#include <array>

#include "platform/net/SocketIo.h"
#include "platform/net/win32/Winsock.h"

namespace platform {
namespace {

// A blocking socket for setting up the pair; the ends are made non-blocking once connected.
SOCKET BlockingSocket() {
    return WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

bool MakeNonBlocking(SOCKET socket) {
    u_long nonBlocking = 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

}  // namespace

// The pair meets through a listener on a free loopback port, closed once it has served.
WakeChannel::WakeChannel() {
    win32::EnsureWinsock();
    const SOCKET listener = BlockingSocket();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof local;
    SOCKET writer = INVALID_SOCKET;
    SOCKET reader = INVALID_SOCKET;
    if (listener != INVALID_SOCKET &&
        bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
        listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        writer = BlockingSocket();
        if (writer != INVALID_SOCKET &&
            connect(writer, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0) {
            reader = accept(listener, nullptr, nullptr);
        }
    }
    if (listener != INVALID_SOCKET) {
        closesocket(listener);
    }
    if (reader != INVALID_SOCKET && MakeNonBlocking(reader) && MakeNonBlocking(writer)) {
        const BOOL on = TRUE;
        setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        m_read = reader;
        m_write = writer;
        return;
    }
    for (const SOCKET end : {reader, writer}) {
        if (end != INVALID_SOCKET) {
            closesocket(end);
        }
    }
}

WakeChannel::~WakeChannel() {
    if (Valid()) {
        closesocket(m_read);
        closesocket(m_write);
    }
}

void WakeChannel::Notify() const {
    // A full buffer already wakes the reader.
    SendSome(m_write, std::string_view("", 1));
}

void WakeChannel::Drain() const {
    std::array<char, 64> taken;
    while (Valid() && ReceiveSome(m_read, taken.data(), taken.size()).status == IoStatus::Done) {
    }
}

}  // namespace platform
