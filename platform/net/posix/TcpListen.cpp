// SPDX-License-Identifier: MIT
#include "platform/net/TcpListen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/net/SocketIo.h"

namespace platform {
namespace {

// Opens a listening IPv4 socket and takes connections from it without blocking. ListenTcp creates,
// binds and listens in that order; once the socket exists, a refused step leaves through Fail,
// which closes it and returns kNoSocket. The caller then hands the listener to AcceptConnection,
// which yields one connection at a time with the peer's address as text.
SocketHandle Fail(SocketHandle socket, std::string* error, const std::string& what) {
    // errno is read before the close below, which could overwrite it.
    if (error != nullptr) {
        *error = what + ": " + std::strerror(errno);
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

// The caller owns the returned listener. boundPort must not be null and is written only on
// success; error may be null.
SocketHandle ListenTcp(const std::string& address, std::uint16_t port,
                       const ListenSettings& settings, std::uint16_t* boundPort,
                       std::string* error) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // inet_pton wants all four decimal parts, so host names and "127.1" are refused. It sets no
    // errno for them, which is why this message does not go through Fail.
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        if (error != nullptr) {
            *error = "not an IPv4 address: " + address;
        }
        return kNoSocket;
    }
    const SocketHandle listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return Fail(kNoSocket, error, "socket");
    }
    // A restarted server can take its port again while old connections time out.
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (settings.maxSegmentSize > 0) {
        // Before listen(), so the handshake offers it.
        setsockopt(listener, IPPROTO_TCP, TCP_MAXSEG, &settings.maxSegmentSize,
                   sizeof settings.maxSegmentSize);
    }
    const std::string where = address + ":" + std::to_string(port);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Fail(listener, error, "bind " + where);
    }
    if (listen(listener, settings.backlog) != 0) {
        return Fail(listener, error, "listen " + where);
    }
    // For port 0 the system picks a free port at bind; reading the address back is how the caller
    // learns which.
    socklen_t length = sizeof local;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return Fail(listener, error, "getsockname");
    }
    *boundPort = ntohs(local.sin_port);
    return listener;
}

AcceptResult AcceptConnection(SocketHandle listener) {
    for (;;) {
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        // On Linux an accepted socket does not take over these flags from the listener, so they
        // are asked for again.
        const SocketHandle socket = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerSize,
                                            SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket >= 0) {
            return {AcceptStatus::Accepted, socket, PeerText(peer)};
        }
        // ECONNABORTED concerns one connection that went away while it was queued, not the
        // listener, so the next one is tried.
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return {AcceptStatus::NoneWaiting};
        }
        // After EMFILE the connection stays in the queue and the listener stays readable, so a
        // caller that polls again at once would spin until a descriptor is freed.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            return {AcceptStatus::OutOfResources};
        }
        return {AcceptStatus::Failed};
    }
}

}  // namespace platform
