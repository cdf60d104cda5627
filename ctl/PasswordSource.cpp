// SPDX-License-Identifier: MIT
#include "ctl/PasswordSource.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "ctl/SignalEvents.h"

namespace zr715ctl {
namespace {

// Turns the terminal's echo off for its lifetime; the typed LF is not echoed either.
class EchoOff {
  public:
    explicit EchoOff(int fd) : m_fd(fd) {
        m_active = tcgetattr(m_fd, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            m_active = tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (m_active) {
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

struct LineRead {
    std::string line;
    bool tooLong = false;
};

// Reads standard input a byte at a time up to the first LF, so nothing behind the line is taken,
// and at most one byte more than a password may hold. Gives up when `stopFd` has bytes to read.
LineRead ReadFirstLine(int stopFd) {
    LineRead read;
    for (;;) {
        std::array<pollfd, 2> ready = {pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{stopFd, POLLIN, 0}};
        if (poll(ready.data(), ready.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return read;
        }
        if (ready[1].revents != 0) {
            return read;
        }
        char byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0 || byte == '\n') {
            return read;
        }
        if (read.line.size() == kLongestPassword) {
            read.tooLong = true;
            return read;
        }
        read.line += byte;
    }
}

LineRead PromptWithoutEcho() {
    const SignalEvents signals({SIGINT, SIGTERM, SIGHUP}, false);
    LineRead read;
    {
        EchoOff echoOff(STDIN_FILENO);
        std::cerr << "Password: " << std::flush;
        read = ReadFirstLine(signals.StopFd());
    }
    std::cerr << '\n';
    if (const int signal = signals.StopSignal()) {
        EndBySignal(signal);
    }
    return read;
}

}  // namespace

PasswordOutcome ObtainPassword() {
    LineRead read;
    std::string source;
    if (const char* fromEnvironment = std::getenv(kPasswordVariable)) {
        read.line = fromEnvironment;
        read.tooLong = read.line.size() > kLongestPassword;
        source = std::string(kPasswordVariable) + " is empty";
    } else if (isatty(STDIN_FILENO)) {
        read = PromptWithoutEcho();
        source = "none was typed";
    } else {
        read = ReadFirstLine(-1);
        source = std::string(kPasswordVariable) + " is not set and standard input gave none";
    }
    if (read.line.empty() && !read.tooLong) {
        return {std::nullopt, "no password: " + source};
    }
    if (read.tooLong) {
        return {std::nullopt,
                "the password is longer than " + std::to_string(kLongestPassword) + " bytes"};
    }
    if (read.line.find_first_of("\r\n") != std::string::npos) {
        return {std::nullopt, "the password cannot hold CR or LF"};
    }
    return {read.line, {}};
}

}  // namespace zr715ctl
