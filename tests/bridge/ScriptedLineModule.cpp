// SPDX-License-Identifier: MIT
#include "ScriptedLineModule.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace {

// How often the serving thread looks whether it should stop.
constexpr int kLookAgainMs = 100;
constexpr std::string_view kGreeting = "ZR715 ready\n";
// Ends the conversation without a reply, before the login as well as after it.
constexpr std::string_view kQuit = "quit";

// Waits until `fd` is readable; false when the module stops first.
bool Readable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        // A timeout (0) or an interrupted poll (-1) just looks again. A hang-up also counts as
        // readable, and the recv that follows then reports it.
        if (poll(&entry, 1, kLookAgainMs) > 0) {
            return true;
        }
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE would end the whole test process.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

ScriptedLineModule::ScriptedLineModule(std::string password, Answer answer)
    : m_password(std::move(password)), m_answer(std::move(answer)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one, and getsockname reads it back for Port().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, 1) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the scripted module cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the listener and the port are set, because Serve uses the listener at
    // once.
    m_thread = std::thread([this] { Serve(); });
}

ScriptedLineModule::~ScriptedLineModule() {
    // The order matters: the flag ends the thread's waits within about 100 ms, and the listener is
    // closed only after the join, when nothing polls it any more.
    m_stopping = true;
    m_thread.join();
    close(m_listener);
}

void ScriptedLineModule::Serve() {
    while (Readable(m_listener, m_stopping)) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            // Further callers wait in the listen backlog until this conversation ends.
            Converse(connection);
            close(connection);
        }
    }
}

void ScriptedLineModule::Converse(int connection) {
    if (!WriteAll(connection, kGreeting)) {
        return;
    }
    bool loggedIn = false;
    // Keeps an unfinished line between reads, since one recv may bring half a line or several.
    std::string received;
    while (Readable(connection, m_stopping)) {
        char chunk[512];
        const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return;
        }
        received.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end = received.find('\n'); end != std::string::npos;
             end = received.find('\n')) {
            const std::string line = received.substr(0, end);
            received.erase(0, end + 1);
            if (line == kQuit) {
                return;
            }
            if (!loggedIn) {
                // The line must equal the password exactly; a CR before the LF is not stripped and
                // would make it fail.
                loggedIn = line == m_password;
                // A wrong password gets its error line and then the connection ends; there is no
                // second try.
                if (!WriteAll(connection, loggedIn ? "OK\n" : "ERROR password\n") || !loggedIn) {
                    return;
                }
            } else if (!WriteAll(connection, m_answer(line))) {
                return;
            }
        }
    }
}
