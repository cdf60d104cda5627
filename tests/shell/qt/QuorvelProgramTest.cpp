// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "QuorvelVersion.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/SpawnedProcess.h"

namespace {

// The program itself, with a window system it cannot reach: help and version must come
// without one.
class QuorvelProgramTest : public ::testing::Test {
  protected:
    // Child processes inherit these variables, so they must be set before the program is started.
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", ":59999", 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    // Gives later tests in this process the platform that needs no display.
    void TearDown() override { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(QuorvelProgramTest, PrintsHelpAndVersionAndEndsWithoutADisplay) {
    const ProcessOutcome help = RunProcess({built::kQuorvelPath, "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* text : {"Usage: ", "-h, --help", "-v, --version", "F1"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text << " in\n" << help.out;
    }
    // The toolkit option and its value stand in front, and must not keep the version request from
    // being found.
    const ProcessOutcome version =
        RunProcess({built::kQuorvelPath, "-stylesheet", "x", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // The whole output is compared, so one additional line would fail; the help text is only
    // searched for key phrases.
    EXPECT_EQ(version.out, std::string("Quorvel ") + quorvel::kVersion + "\n");
}

}  // namespace
