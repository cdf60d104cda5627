// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "shell/PanelCommandLine.h"
#include "tests/support/SpawnedProcess.h"

namespace {

using Request = PanelCommandLine::Request;

struct ReadCase {
    std::vector<std::string> arguments;  // after the program's path
    Request request;
};

const ReadCase kReadCases[] = {
    {{}, Request::RunPanel},
    {{"--help"}, Request::ShowHelp},
    {{"-h"}, Request::ShowHelp},
    {{"--version"}, Request::ShowVersion},
    {{"-v"}, Request::ShowVersion},
    {{"--version", "--help"}, Request::ShowHelp},
    {{"--no-such-option", "--version"}, Request::ShowVersion},
    {{"--no-such-option"}, Request::RunPanel},
    {{"a-word", "another"}, Request::RunPanel},
    // The toolkit's own options hold an h or a v, but ask for neither.
    {{"-stylesheet", "panel.qss"}, Request::RunPanel},
    {{"-reverse"}, Request::RunPanel},
    {{"-platform", "offscreen"}, Request::RunPanel},
};

TEST(PanelCommandLineTest, OnlyHelpAndVersionAreAnswered) {
    for (const ReadCase& c : kReadCases) {
        std::vector<std::string> arguments{"Quorvel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        EXPECT_EQ(PanelCommandLine::Read(arguments), c.request);
    }
}

// The program itself, with a window system it cannot reach: help and version must come
// without one.
class QuorvelProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", ":59999", 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(QuorvelProgramTest, PrintsHelpAndVersionAndEndsWithoutADisplay) {
    const ProcessOutcome help = RunProcess({QUORVEL_PATH, "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* text : {"Usage: ", "-h, --help", "-v, --version", "F1"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text << " in\n" << help.out;
    }
    const ProcessOutcome version = RunProcess({QUORVEL_PATH, "-stylesheet", "x", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, std::string("Quorvel ") + quorvel::kVersion + "\n");
}

}  // namespace
