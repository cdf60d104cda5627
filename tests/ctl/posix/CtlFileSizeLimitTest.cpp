// SPDX-License-Identifier: MIT
// A write that stops half-way, at the file-size limit of the process as on a full disk: the file
// is cut back to its last whole row, so that the next run's rows start on a line of their own.
#include <csignal>
#include <regex>

#include "WatchFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

TEST_F(CtlWatchTest, OutputFileIsCutBackToItsLastWholeRow) {
    TemporaryDirectory directory;
    const std::filesystem::path log = directory.Path() / "counters.csv";
    SpawnedProcess first(Ctl(WatchToFile(log)));
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Finish().exitCode, zr715ctl::kExitOk);

    // Room for the rows written so far and a row and a half more.
    const std::size_t size = FileText(log).size();
    const std::size_t rows = Lines(FileText(log)).size();
    SpawnOptions limited = Ctl(WatchToFile(log));
    limited.arguments.insert(limited.arguments.begin(),
                             {"/usr/bin/prlimit", "--fsize=" + std::to_string(size + 60), "--"});
    const ProcessOutcome run = RunProcess(limited);
    EXPECT_EQ(run.exitCode, zr715ctl::kExitOutputFailed) << run.err;
    EXPECT_NE(run.err.find("cannot write " + log.string()), std::string::npos) << run.err;
    const std::string text = FileText(log);
    EXPECT_TRUE(text.ends_with('\n'));
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines.size(), rows + 1);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(kTime + ",online,1,0,0")))
        << lines.back();
}

}  // namespace
