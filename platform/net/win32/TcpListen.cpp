// SPDX-License-Identifier: MIT
#include "platform/net/TcpListen.h"

#include <array>

#include "platform/net/SocketIo.h"
#include "platform/net/win32/Winsock.h"

namespace platform {
namespace {

// Opens a listening IPv4 socket under Winsock and takes connections from it. ListenTcp gets a
// non-blocking socket, binds it and listens; a refused step leaves through Fail, which closes what
// was opened and returns kNoSocket. AcceptConnection then yields one connection for each call, or
// a status saying why there is none.
SocketHandle Fail(SocketHandle socket, std::string* error, const std::string& what) {
    // The error code is read before the close below, which could replace it.
    if (error != nullptr) {
        *error = what + ": Winsock error " + std::to_string(WSAGetLastError());
    }
    if (socket != kNoSocket) {
        CloseSocket(socket);
    }
    return kNoSocket;
}

std::string PeerText(const sockaddr_in& peer) {
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &peer.sin_addr, text.data(), text.size());
    return std::string(text.data()) + ":" + std::to_string(ntohs(peer.sin_port));
}

}  // namespace

// Of the settings only the backlog is used here; maxSegmentSize has no effect. boundPort must not
// be null and is written only on success, while error may be null.
SocketHandle ListenTcp(const std::string& address, std::uint16_t port,
                       const ListenSettings& settings, std::uint16_t* boundPort,
                       std::string* error) {
    win32::EnsureWinsock();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Malformed text is not a Winsock failure and leaves no error code to quote, so the message is
    // made here and not by Fail.
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        if (error != nullptr) {
            *error = "not an IPv4 address: " + address;
        }
        return kNoSocket;
    }
    // No SO_REUSEADDR: under Winsock it lets a second server take a port already in use, and
    // old connections do not hold a port there anyway.
    const SocketHandle listener = win32::NewTcpSocket();
    if (listener == kNoSocket) {
        return Fail(kNoSocket, error, "socket");
    }
    const std::string where = address + ":" + std::to_string(port);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Fail(listener, error, "bind " + where);
    }
    if (listen(listener, settings.backlog) != 0) {
        return Fail(listener, error, "listen " + where);
    }
    // Reads back the address in use, since bind replaces port 0 with a free port of the system's
    // choice.
    int length = sizeof local;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return Fail(listener, error, "getsockname");
    }
    *boundPort = ntohs(local.sin_port);
    return listener;
}

AcceptResult AcceptConnection(SocketHandle listener) {
    for (;;) {
        sockaddr_in peer{};
        int peerSize = sizeof peer;
        const SOCKET socket = accept(listener, reinterpret_cast<sockaddr*>(&peer), &peerSize);
        if (socket != INVALID_SOCKET) {
            // An accepted socket takes the listener's non-blocking mode, not its inheritance.
            SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
            return {AcceptStatus::Accepted, socket, PeerText(peer)};
        }
        // Kept in a variable because each test below needs the same code.
        const int error = WSAGetLastError();
        // WSAECONNRESET means that a queued peer left before it was accepted; the listener still
        // works, so the next one is tried.
        if (error == WSAEINTR || error == WSAECONNRESET) {
            continue;
        }
        // Relies on the non-blocking mode that NewTcpSocket sets: with a blocking listener, accept
        // would wait for a peer.
        if (error == WSAEWOULDBLOCK) {
            return {AcceptStatus::NoneWaiting};
        }
        if (error == WSAEMFILE || error == WSAENOBUFS) {
            return {AcceptStatus::OutOfResources};
        }
        return {AcceptStatus::Failed};
    }
}

}  // namespace platform
