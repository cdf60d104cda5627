// SPDX-License-Identifier: MIT
#include "tests/support/posix/PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

// Opens a terminal pair through which a test types, reads the screen and checks echo. O_NOCTTY
// keeps it from becoming the test's own controlling terminal, and O_CLOEXEC keeps both ends from
// leaking into spawned programs. If any step fails, m_secondary stays -1.
PseudoTerminal::PseudoTerminal() {
    m_primary = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_primary >= 0 && grantpt(m_primary) == 0 && unlockpt(m_primary) == 0) {
        m_secondary = open(ptsname(m_primary), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
}

PseudoTerminal::~PseudoTerminal() {
    for (const int fd : {m_primary, m_secondary}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool PseudoTerminal::Type(const std::string& keys) const {
    return write(m_primary, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool PseudoTerminal::Echoes() const {
    termios settings{};
    return tcgetattr(m_secondary, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// Non-blocking mode ends the loop once nothing is waiting. Reading consumes the output, so a later
// call returns only what came since.
std::string PseudoTerminal::Shown() const {
    const int flags = fcntl(m_primary, F_GETFL);
    fcntl(m_primary, F_SETFL, flags | O_NONBLOCK);
    std::string shown;
    char chunk[256];
    for (ssize_t got; (got = read(m_primary, chunk, sizeof chunk)) > 0;) {
        shown.append(chunk, static_cast<std::size_t>(got));
    }
    fcntl(m_primary, F_SETFL, flags);
    return shown;
}
