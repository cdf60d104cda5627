#include "ctl/PasswordSource.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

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

std::string ReadLine() {
    std::string line;
    std::getline(std::cin, line);
    return line;
}

std::string PromptWithoutEcho() {
    std::string line;
    {
        EchoOff echoOff(STDIN_FILENO);
        std::cerr << "Password: " << std::flush;
        line = ReadLine();
    }
    std::cerr << '\n';
    return line;
}

}  // namespace

PasswordOutcome ObtainPassword() {
    std::string password;
    if (const char* fromEnvironment = std::getenv(kPasswordVariable)) {
        password = fromEnvironment;
    } else if (isatty(STDIN_FILENO)) {
        password = PromptWithoutEcho();
    } else {
        password = ReadLine();
    }
    if (password.find_first_of("\r\n") != std::string::npos) {
        return {std::nullopt, "the password cannot hold CR or LF"};
    }
    return {password, {}};
}

}  // namespace zr715ctl
