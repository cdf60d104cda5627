// SPDX-License-Identifier: MIT
// Windows has no SIGHUP: a log rotator renames or deletes the --output file while watch holds it,
// and watch opens the name again before its next rows.
#include <windows.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "WatchFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/RunningUnderWine.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until `path` holds `count` lines, the first row other than `firstRow`: a new file,
// whose first poll came later.
bool WaitForNewFile(const fs::path& path, const std::string& firstRow, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kLineWait;
    for (;;) {
        const std::vector<std::string> lines = Lines(FileText(path));
        if (lines.size() >= count && lines.at(1) != firstRow) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

TEST_F(CtlWatchTest, OutputFileIsReopenedOnceRenamedOrDeleted) {
    enum class Rotation { Rename, Delete };
    for (const Rotation rotation : {Rotation::Rename, Rotation::Delete}) {
        SCOPED_TRACE(rotation == Rotation::Rename ? "renamed" : "deleted");
        if (rotation == Rotation::Delete && RunningUnderWine()) {
            std::cout << "[  SKIPPED ] the deleted case: Wine keeps a deleted file that another "
                         "process holds under its name, unmarked, until its last handle closes\n";
            continue;
        }
        TemporaryDirectory directory;
        ASSERT_FALSE(directory.Path().empty());
        const fs::path log = directory.Path() / "counters.csv";
        const fs::path rotated = directory.Path() / "counters.csv.1";
        SpawnedProcess watch(Ctl(WatchToFile(log)));
        ASSERT_TRUE(WaitForLines(log, 1 + 8));
        const std::string firstRow = Lines(FileText(log)).at(1);
        if (rotation == Rotation::Rename) {
            ASSERT_TRUE(MoveFileW(log.c_str(), rotated.c_str())) << GetLastError();
        } else {
            ASSERT_TRUE(DeleteFileW(log.c_str())) << GetLastError();
        }
        const bool reopened = WaitForNewFile(log, firstRow, 1 + 8);
        watch.Signal(SIGINT);
        const ProcessOutcome run = watch.Finish();
        ASSERT_TRUE(reopened) << run.err;
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
        ExpectOneHeaderAndRows(log);
        if (rotation == Rotation::Rename) {
            ExpectOneHeaderAndRows(rotated);
        }
    }
}

}  // namespace
