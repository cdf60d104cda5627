// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "CtlFixture.h"

namespace {

using namespace std::chrono_literals;

// Both ends of a pseudo-terminal, closed on destruction.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        m_primary = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_primary >= 0 && grantpt(m_primary) == 0 && unlockpt(m_primary) == 0) {
            m_secondary = open(ptsname(m_primary), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
    }
    ~PseudoTerminal() {
        for (const int fd : {m_primary, m_secondary}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ready() const { return m_secondary >= 0; }
    int Primary() const { return m_primary; }
    int Secondary() const { return m_secondary; }

    bool Echoes() const {
        termios settings{};
        return tcgetattr(m_secondary, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

    // What the terminal has shown so far (its echo included), without waiting.
    std::string Shown() const {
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

  private:
    int m_primary = -1;
    int m_secondary = -1;
};

class CtlPasswordPromptTest : public CtlFixture {};

TEST_F(CtlPasswordPromptTest, TerminalPromptDoesNotEchoThePassword) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ready());
    SpawnOptions options = Ctl({"clear", "5"});
    options.environment.clear();
    options.inputFd = terminal.Secondary();
    SpawnedProcess ctl(options);
    ASSERT_TRUE(ctl.WaitForError("Password: ", 5s));
    const std::string typed = std::string(kPassword) + "\n";
    ASSERT_EQ(write(terminal.Primary(), typed.data(), typed.size()),
              static_cast<ssize_t>(typed.size()));
    const ProcessOutcome run = ctl.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CommandsSent(), "set_icnt5=0\nquit\n");
    EXPECT_EQ(terminal.Shown().find(kPassword), std::string::npos);
}

TEST_F(CtlPasswordPromptTest, SignalAtThePromptPutsTheEchoBack) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        PseudoTerminal terminal;
        ASSERT_TRUE(terminal.Ready());
        ASSERT_TRUE(terminal.Echoes());
        SpawnOptions options = Ctl({"poll"});
        options.environment.clear();
        options.inputFd = terminal.Secondary();
        SpawnedProcess ctl(options);
        ASSERT_TRUE(ctl.WaitForError("Password: ", 5s));
        EXPECT_FALSE(terminal.Echoes());
        ctl.Signal(signal);
        const ProcessOutcome run = ctl.Finish();
        EXPECT_EQ(run.exitCode, -1);  // ended by the signal, as the shell expects
        EXPECT_TRUE(terminal.Echoes());
    }
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

}  // namespace
