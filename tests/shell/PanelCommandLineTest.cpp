// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/PanelCommandLine.h"

namespace {

using Request = PanelCommandLine::Request;

// Checks how command-line arguments are turned into one request, using a table of argument lists
// and expected answers. Help wins over version, unknown options are passed over, and anything else
// runs the panel.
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
        // The program's name goes first, as in argv, so Read receives the complete list.
        std::vector<std::string> arguments{"Quorvel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        // For {"--version", "--help"} the later help must win, so the first match cannot simply be
        // returned.
        EXPECT_EQ(PanelCommandLine::Read(arguments), c.request);
    }
}

}  // namespace
