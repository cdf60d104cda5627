// SPDX-License-Identifier: MIT
#include "bench/MinimalClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace bench {

MinimalClient::MinimalClient(std::uint16_t port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in module{};
    module.sin_family = AF_INET;
    module.sin_port = htons(port);
    module.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&module), sizeof module) != 0) {
        close(m_socket);
        // -1 is what Connected() tests, and it keeps the destructor from closing the descriptor a
        // second time.
        m_socket = -1;
    }
}

MinimalClient::~MinimalClient() {
    if (m_socket >= 0) {
        close(m_socket);
    }
}

std::string MinimalClient::Exchange(std::string_view line) {
    send(m_socket, line.data(), line.size(), MSG_NOSIGNAL);
    return ReadLine();
}

std::string MinimalClient::ReadLine() {
    std::size_t end;
    // m_pending is searched before recv, so a line already buffered is returned without blocking.
    // When one recv brings two lines, the second waits here for the next call.
    while ((end = m_pending.find('\n')) == std::string::npos) {
        char chunk[512];
        const ssize_t got = recv(m_socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            // On end of stream or an error, the unfinished line is handed over as it is, possibly
            // empty, and m_pending is left empty.
            return std::exchange(m_pending, {});
        }
        m_pending.append(chunk, static_cast<std::size_t>(got));
    }
    std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    return line;
}

}  // namespace bench
