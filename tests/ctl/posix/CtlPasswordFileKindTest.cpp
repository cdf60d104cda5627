// SPDX-License-Identifier: MIT
// A password file that is no regular file is refused without being opened: a FIFO would wait for
// a writer and /dev/zero never ends.
#include <sys/stat.h>

#include <filesystem>

#include "CtlFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;

TEST_F(CtlFixture, PasswordFileThatIsAFifoOrADeviceIsRefusedWithoutWaiting) {
    TemporaryDirectory directory;
    const std::filesystem::path fifo = directory.Path() / "module.password";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(path.string());
        SpawnedProcess ctl(Ctl({"--password-file", path.string(), "poll"}));
        const ProcessOutcome run = ctl.Finish(10s);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitNoPassword) << run.err;
        EXPECT_NE(run.err.find(path.string() + ": not a regular file"), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

}  // namespace
