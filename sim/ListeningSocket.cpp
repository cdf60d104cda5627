// SPDX-License-Identifier: MIT
#include "sim/ListeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace zr715sim {

namespace {

// A thousand clients connecting at once all wait their turn instead of having their SYNs
// dropped and retried seconds later. The kernel caps it at net.core.somaxconn.
constexpr int kBacklog = 4096;
// Segments no larger than on Ethernet, where the module lives. Loopback's 64 KiB segments
// make the kernel size every socket's buffers at megabytes, so a client that stops reading
// would take megabytes of replies before any wait in our queue.
constexpr int kMaxSegmentSize = 1460;

UniqueFd Fail(std::string* error, const std::string& what, int code) {
    if (error) {
        *error = what + ": " + std::strerror(code);
    }
    return UniqueFd();
}

}  // namespace

UniqueFd OpenListeningSocket(const std::string& address, std::uint16_t port,
                             std::uint16_t* boundPort, std::string* error) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        if (error) {
            *error = "not an IPv4 address: " + address;
        }
        return UniqueFd();
    }
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.Valid()) {
        return Fail(error, "socket", errno);
    }
    // A restarted simulator can take its port again while old connections time out.
    const int on = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Set before listen(): the size offered in the handshake, and taken by every accepted socket.
    ::setsockopt(listener.Get(), IPPROTO_TCP, TCP_MAXSEG, &kMaxSegmentSize, sizeof kMaxSegmentSize);
    const std::string where = address + ":" + std::to_string(port);
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Fail(error, "bind " + where, errno);
    }
    if (::listen(listener.Get(), kBacklog) != 0) {
        return Fail(error, "listen " + where, errno);
    }
    socklen_t length = sizeof local;
    if (::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return Fail(error, "getsockname", errno);
    }
    *boundPort = ntohs(local.sin_port);
    return listener;
}

}  // namespace zr715sim
