// SPDX-License-Identifier: MIT
#include "ClientSwarm.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

ClientSwarm::ClientSwarm(std::uint16_t port, int count) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Stops at the first socket that cannot be made, so there may be fewer clients than
        // `count`; compare WaitForAll's result with the number asked for.
        if (fd < 0) {
            return;
        }
        // Non-blocking: the connect goes on in the background (EINPROGRESS).
        ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server);
        m_clients.push_back({fd, {}});
    }
}

ClientSwarm::~ClientSwarm() {
    for (const Client& client : m_clients) {
        ::close(client.fd);
    }
}

// A socket that is still connecting takes nothing, so wait for a first text from the server before
// sending. MSG_NOSIGNAL keeps a connection that has gone from raising SIGPIPE.
void ClientSwarm::SendToAll(const std::string& bytes) {
    for (const Client& client : m_clients) {
        ::send(client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
}

int ClientSwarm::WaitForAll(const std::string& expected, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const int having = CountHaving(expected);
        // Rounded up, so a last 0.4 ms becomes a 1 ms wait instead of ending the loop early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (having == static_cast<int>(m_clients.size()) || left.count() <= 0) {
            return having;
        }
        Receive(left);
    }
}

void ClientSwarm::Receive(std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    for (const Client& client : m_clients) {
        // poll skips negative descriptors. An ended client keeps its place, so indexes match
        // m_clients, but it no longer wakes the poll at once every time.
        fds.push_back({client.ended ? -1 : client.fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0) {
        return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents == 0) {
            continue;
        }
        // One read per client and round; longer input stays in the socket and makes the next poll
        // return at once.
        char chunk[256];
        const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            m_clients[i].received.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            m_clients[i].ended = true;
        }
    }
}

int ClientSwarm::CountHaving(const std::string& expected) const {
    int having = 0;
    for (const Client& client : m_clients) {
        // Compares everything received since the connect: after a greeting "a" and a reply "b",
        // `expected` must be "ab".
        having += client.received == expected ? 1 : 0;
    }
    return having;
}

bool EnsureDescriptors(rlim_t count) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < count) {
        return false;
    }
    if (limit.rlim_cur >= count) {
        return true;
    }
    // Only the soft limit changes, which needs no privilege up to the hard one.
    limit.rlim_cur = count;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
