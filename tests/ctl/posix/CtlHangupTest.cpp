// SPDX-License-Identifier: MIT
// SIGHUP: the terminal gone at the password prompt, or logrotate asking to reopen --output.
#include <csignal>
#include <filesystem>

#include "WatchFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(CtlWatchTest, OutputFileReopensOnHangup) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const fs::path log = directory.Path() / "counters.csv";
    const fs::path rotated = directory.Path() / "counters.csv.1";
    SpawnedProcess watch(Ctl(WatchToFile(log)));
    // The header and one whole poll of eight channels, the fewest lines ExpectOneHeaderAndRows
    // accepts.
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    fs::rename(log, rotated);
    // The rename leaves watch writing to the same open file under its new name, so the next wait
    // can only be met by a newly created log.
    watch.Signal(SIGHUP);
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    watch.Signal(SIGTERM);
    const ProcessOutcome run = watch.Finish();
    EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
    ExpectOneHeaderAndRows(rotated);
    ExpectOneHeaderAndRows(log);
}

TEST_F(CtlFixture, HangupAtThePromptPutsTheEchoBack) {
    SpawnOptions options = Ctl({"poll"});
    // With no password in the environment, poll has to ask for it at the terminal.
    options.environment.clear();
    options.terminal = true;
    SpawnedProcess ctl(options);
    ASSERT_TRUE(ctl.WaitForError("Password: ", 5s));
    EXPECT_EQ(ctl.TerminalEchoes(), false);
    ctl.Signal(SIGHUP);
    // No exit status is negative: -1 means the hangup still ended the process, after the echo was
    // restored.
    EXPECT_EQ(ctl.Finish().exitCode, -1);
    EXPECT_EQ(ctl.TerminalEchoes(), true);
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

}  // namespace
