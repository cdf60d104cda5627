// SPDX-License-Identifier: MIT
#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace testsupport {
namespace {

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitReadable(int socket, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd waiting{socket, POLLIN, 0};
        const int ready = poll(&waiting, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}

}  // namespace

LoopbackPeer::LoopbackPeer() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, 4) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("loopback peer cannot listen");
    }
    m_port = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
    Close();
    close(m_listener);
}

bool LoopbackPeer::Accept(std::chrono::milliseconds timeout) {
    if (!WaitReadable(m_listener, std::chrono::steady_clock::now() + timeout)) {
        return false;
    }
    m_connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    return m_connection >= 0;
}

bool LoopbackPeer::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(m_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string LoopbackPeer::ReadUntilClosed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string received;
    while (ReadSome(received, deadline)) {
    }
    return received;
}

std::string LoopbackPeer::ReadAtLeast(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string received;
    while (received.size() < count && ReadSome(received, deadline)) {
    }
    return received;
}

bool LoopbackPeer::ReadSome(std::string& into, std::chrono::steady_clock::time_point deadline) {
    if (m_connection < 0 || !WaitReadable(m_connection, deadline)) {
        return false;
    }
    std::array<char, 4096> chunk;
    const ssize_t got = recv(m_connection, chunk.data(), chunk.size(), 0);
    if (got < 0 && errno == EINTR) {
        return true;
    }
    if (got <= 0) {
        return false;
    }
    into.append(chunk.data(), static_cast<std::size_t>(got));
    return true;
}

void LoopbackPeer::Close() {
    if (m_connection >= 0) {
        close(m_connection);
        m_connection = -1;
    }
}

void LoopbackPeer::Reset() {
    if (m_connection >= 0) {
        const linger abortive{1, 0};
        setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    Close();
}

}  // namespace testsupport
