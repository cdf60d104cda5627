// SPDX-License-Identifier: MIT
#include <csignal>

#include "CtlFixture.h"
#include "tests/support/SignalCases.h"

namespace {

using namespace std::chrono_literals;

class CtlPasswordPromptTest : public CtlFixture {
  protected:
    // zr715ctl `arguments` with a terminal as standard input and no password elsewhere.
    SpawnOptions AtTerminal(const std::vector<std::string>& arguments) const {
        SpawnOptions options = Ctl(arguments);
        options.environment.clear();
        options.terminal = true;
        return options;
    }
};

TEST_F(CtlPasswordPromptTest, TerminalPromptDoesNotEchoThePassword) {
    SpawnedProcess ctl(AtTerminal({"clear", "5"}));
    ASSERT_TRUE(ctl.WaitForError("Password: ", 5s));
    ASSERT_TRUE(ctl.TypeAtTerminal(std::string(kPassword) + "\n"));
    const ProcessOutcome run = ctl.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CommandsSent(), "set_icnt5=0\nquit\n");
    EXPECT_EQ(ctl.TerminalShows().find(kPassword), std::string::npos);
}

TEST_F(CtlPasswordPromptTest, StopAtThePromptPutsTheEchoBack) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        if (LeftOutHere(signal)) {
            continue;
        }
        // A new terminal echoes. Its mode is only known once the program runs, which may be at
        // its prompt already, so the echo is looked at there and after the stop.
        SpawnedProcess ctl(AtTerminal({"poll"}));
        ASSERT_TRUE(ctl.WaitForError("Password: ", 5s));
        EXPECT_EQ(ctl.TerminalEchoes(), false);
        ASSERT_TRUE(ctl.Signal(signal));
        const ProcessOutcome run = ctl.Finish();
        EXPECT_EQ(run.exitCode, -1);  // ended by the stop, as the shell expects
        EXPECT_EQ(ctl.TerminalEchoes(), true);
    }
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

}  // namespace
