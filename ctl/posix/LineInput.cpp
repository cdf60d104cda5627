// SPDX-License-Identifier: MIT
#include "ctl/LineInput.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>

#include "ctl/SignalEvents.h"

namespace zr715ctl {
namespace {

// Turns the terminal's echo off for its lifetime; the typed LF is not echoed either.
class EchoOff {
  public:
    explicit EchoOff(int fd) : m_fd(fd) {
        // A descriptor that is no terminal fails here, so m_active stays false and the destructor
        // changes nothing.
        m_active = tcgetattr(m_fd, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also drops what was typed but not yet read, so keys hit before the prompt
            // do not become part of the answer.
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

// Reads standard input a byte at a time up to the first LF. Gives up when `stop` has bytes to
// read.
LineRead ReadLineUnlessStopped(std::size_t longest, int stop) {
    LineRead read;
    for (;;) {
        // poll ignores a negative descriptor and leaves its revents at 0, so a `stop` of -1 waits
        // for standard input alone.
        std::array<pollfd, 2> ready = {pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{stop, POLLIN, 0}};
        if (poll(ready.data(), ready.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return read;
        }
        // Looked at before the input, so a stop wins when both are ready.
        if (ready[1].revents != 0) {
            return read;
        }
        char byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // End of input and a read error end the line as an LF does, with the bytes gathered so
        // far.
        if (got <= 0 || byte == '\n') {
            return read;
        }
        // Checked only once a further byte has arrived, so a line of exactly `longest` bytes
        // passes: with 3, "abc" and LF is whole, while "abcd" returns "abc" with tooLong set.
        if (read.line.size() == longest) {
            read.tooLong = true;
            return read;
        }
        read.line += byte;
    }
}

}  // namespace

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO);
}

LineRead ReadFirstLine(std::size_t longest) {
    return ReadLineUnlessStopped(longest, -1);
}

LineRead PromptWithoutEcho(std::string_view prompt, std::size_t longest) {
    const SignalEvents signals(SignalEvents::Hangup::Stops);
    LineRead read;
    {
        EchoOff echoOff(STDIN_FILENO);
        std::cerr << prompt << std::flush;
        read = ReadLineUnlessStopped(longest, signals.StopHandle());
    }
    std::cerr << '\n';
    // Comes after the block above, so the echo is back on before EndAsStopped ends the process,
    // which runs no destructors.
    if (signals.StopRequested()) {
        signals.EndAsStopped();
    }
    return read;
}

}  // namespace zr715ctl
