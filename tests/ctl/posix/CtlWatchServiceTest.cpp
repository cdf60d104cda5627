// SPDX-License-Identifier: MIT
// The hardened watch unit still lets the logger work: every system call zr715ctl watch makes,
// reading its password file, polling, reopening its log on SIGHUP and stopping, passes the unit's
// system call filter.
#include <signal.h>

#include <filesystem>

#include "WatchFixture.h"
#include "ctl/ExitCode.h"
#include "tests/bridge/ChildProcess.h"
#include "tests/bridge/SystemCallFilter.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

TEST_F(CtlWatchTest, UnitsSystemCallFilterLetsThroughEverythingTheWatcherCalls) {
    const std::set<std::string> allowed = AllowedSystemCalls(FileText(built::kWatchUnitPath));
    ASSERT_TRUE(allowed.contains("epoll_wait")) << "the unit's filter could not be read";
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const fs::path password = directory.Write("module.password", std::string(kPassword) + "\n");
    const fs::path log = directory.Path() / "counters.csv";
    const std::string trace = (directory.Path() / "trace").string();

    SpawnOptions traced = Ctl(WatchToFile(log));
    traced.arguments.insert(traced.arguments.begin() + 1, {"--password-file", password.string()});
    traced.arguments.insert(traced.arguments.begin(), {STRACE_PATH, "-f", "-qq", "-o", trace});
    // The password comes from the file alone, as in the unit.
    traced.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    SpawnedProcess strace(traced);
    ASSERT_TRUE(strace.Started());
    const pid_t watch = ChildRunning(strace.Pid(), built::kZr715ctlPath);
    ASSERT_NE(watch, 0);

    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    fs::rename(log, directory.Path() / "counters.csv.1");
    kill(watch, SIGHUP);
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    kill(watch, SIGTERM);
    const ProcessOutcome outcome = strace.Finish();
    ASSERT_EQ(outcome.exitCode, zr715ctl::kExitOk) << outcome.err;

    const std::set<std::string> made = SystemCallsMade(FileText(trace));
    EXPECT_TRUE(made.contains("connect")) << "no trace of the watcher";
    for (const std::string& call : made) {
        EXPECT_TRUE(allowed.contains(call)) << call << " is filtered out by the unit";
    }
}

}  // namespace
