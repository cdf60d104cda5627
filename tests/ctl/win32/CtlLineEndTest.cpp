// SPDX-License-Identifier: MIT
// Windows ends lines with CR LF: the password's line from standard input may too (a file written
// by Notepad, cmd's `echo secret|`), and the CR is no part of the password.
#include "CtlFixture.h"

namespace {

TEST_F(CtlFixture, PasswordLineMayEndInCrLf) {
    SpawnOptions options = Ctl({"clear", "2"});
    options.environment.clear();
    options.input = std::string(kPassword) + "\r\nrest is not read\r\n";
    const ProcessOutcome run = RunProcess(options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CommandsSent(), "set_icnt2=0\nquit\n");
}

}  // namespace
