// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <string>
#include <vector>

#include "RawClient.h"
#include "SimulatorStartLine.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/SignalCases.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

using namespace std::chrono_literals;

namespace {

const std::string kProgram = built::kZr715SimPath;

TEST(SimulatorCli, HelpDocumentsEveryOption) {
    const ProcessOutcome program = RunProcess({kProgram, "--help"});
    EXPECT_EQ(program.exitCode, 0);
    const std::string& help = program.out;
    // Each option only has to be named somewhere in the help; its wording is left open.
    for (const char* option :
         {"--port", "--password", "--password-file", "--crlf", "--listen", "--static",
          "--no-greeting", "--two-line-greeting", "--reply-delay-ms", "--silent-after-login",
          "--dribble", "--oversize-reply", "--close-after", "--reset", "--stop-reading"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(SimulatorCli, RefusesBadArgumentsWithStatusTwoAndSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;  // in the explanation on standard error
    };
    // The cases cover an unknown option, a stray word, a port above 65535, values that are no
    // number or are negative, a missing value, a host name where an address is expected, an
    // unreadable file, and two password sources at once. For the password with a line feed, the
    // message is searched for the reason, not for the password.
    const Case cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"stray"}, "stray"},
        {{"--port", "70000"}, "70000"},
        {{"--port", "six"}, "six"},
        {{"--port"}, "--port"},
        {{"--close-after", "-1"}, "-1"},
        {{"--reply-delay-ms", "soon"}, "soon"},
        {{"--listen", "localhost"}, "localhost"},
        {{"--password", "pass\nword"}, "line break"},
        {{"--password-file", "/no/such/folder/password"}, "/no/such/folder/password"},
        {{"--password", "pw", "--password-file", "/tmp/password"}, "--password"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> line{kProgram};
        line.insert(line.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments.front());
        const ProcessOutcome program = RunProcess(line);
        EXPECT_EQ(program.exitCode, 2);
        EXPECT_NE(program.err.find(c.named), std::string::npos) << program.err;
        // The explanation belongs on standard error alone, so a script reading standard output
        // gets nothing.
        EXPECT_EQ(program.out, "");
    }
}

TEST(SimulatorCli, ServesWithItsOptionsAndStopsCleanlyOnEachStopSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        if (LeftOutHere(signal)) {
            continue;
        }
        // Port 0 lets the system pick a free port, so runs do not collide; the real number comes
        // from the start line.
        SpawnedProcess program(
            std::vector<std::string>{kProgram, "--port", "0", "--static", "--password", "pw",
                                     "--crlf", "--two-line-greeting", "--close-after", "1"});
        ASSERT_TRUE(program.Started());
        const auto listening = ReadStartLine(program);
        ASSERT_TRUE(listening);
        EXPECT_EQ(listening->password, std::nullopt) << "a password it was given is not printed";
        RawClient client(listening->port);
        // Both greeting lines end in CRLF because of --crlf, although the client itself ends its
        // lines with a bare LF.
        EXPECT_EQ(client.ReadLine(), "ZR715 ready\r\n");
        EXPECT_EQ(client.ReadLine(), "ZR715 firmware 1.0\r\n");
        client.Send("pw\n");
        EXPECT_EQ(client.ReadLine(), "OK\r\n");
        client.Send("get_input1\n");
        // With --close-after 1 the login does not count: get_input1 is the first command, its
        // reply still arrives whole, and then the stream ends.
        EXPECT_EQ(client.ReadUntilEnd(), "0\r\n");
        EXPECT_EQ(client.StreamEnd(), RawClient::End::Closed);
        // The closed connection has not ended the program; it runs until the signal and must then
        // exit with 0.
        program.Signal(signal);
        EXPECT_EQ(program.Finish().exitCode, 0);
    }
}

// Puts a single NAME=value entry into the environment options, so each test states the password
// variable it relies on.
SpawnOptions WithEnvironment(std::vector<std::string> arguments, std::string variable) {
    SpawnOptions options;
    options.arguments = std::move(arguments);
    options.environment = {std::move(variable)};
    return options;
}

// Logs in with `password` and says what the login answered.
std::optional<std::string> LoginAnswer(std::uint16_t port, const std::string& password) {
    RawClient client(port);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(client.ReadLine(), "ZR715 ready\n");
    client.Send(password + "\n");
    return client.ReadLine();
}

TEST(SimulatorCli, MakesUpAPasswordAndPrintsItWhenGivenNone) {
    // An empty variable names no password.
    SpawnedProcess program(WithEnvironment({kProgram, "--port", "0"}, "ZR715_PASSWORD="));
    ASSERT_TRUE(program.Started());
    const auto listening = ReadStartLine(program);
    ASSERT_TRUE(listening);
    // Must hold before the optional is dereferenced in the login below.
    ASSERT_TRUE(listening->password);
    // Logging in shows that the printed password is the one really in force.
    EXPECT_EQ(LoginAnswer(listening->port, *listening->password), "OK\n");
    program.Signal(SIGINT);
    EXPECT_EQ(program.Finish().exitCode, 0);
}

TEST(SimulatorCli, TakesItsPasswordFromTheFirstPlaceThatHasOneAndKeepsItQuiet) {
    TemporaryDirectory folder;
    // The file has a CRLF and a second line, so only a reader that takes the first line and drops
    // its CR arrives at "in-file".
    const std::string file = folder.Write("password", "in-file\r\nsecond line\n").string();
    // Set in every case, so the first two show that the command line and the file win over the
    // environment; the last shows it used when neither is given.
    const std::string variable = "ZR715_PASSWORD=in-variable";
    struct Case {
        const char* source;
        std::vector<std::string> arguments;
        std::string password;
    };
    const Case cases[] = {
        {"command line", {"--password", "given"}, "given"},
        {"file, its first line without CR", {"--password-file", file}, "in-file"},
        {"environment", {}, "in-variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::string> line{kProgram, "--port", "0", "--static"};
        line.insert(line.end(), c.arguments.begin(), c.arguments.end());
        SpawnedProcess program(WithEnvironment(line, variable));
        ASSERT_TRUE(program.Started());
        const auto listening = ReadStartLine(program);
        ASSERT_TRUE(listening);
        // The start line names a password only when the program made one up.
        EXPECT_EQ(listening->password, std::nullopt);
        EXPECT_EQ(LoginAnswer(listening->port, c.password), "OK\n");
        // A wrong password on a second connection must be refused; otherwise the OK above would
        // prove nothing about which password is in force.
        EXPECT_EQ(LoginAnswer(listening->port, "in-variable-not"), "ERROR password\n");
        program.Signal(SIGINT);
        const ProcessOutcome outcome = program.Finish();
        EXPECT_EQ(outcome.exitCode, 0);
        // Searches the collected output as well, since the check above covers only the start line.
        EXPECT_EQ(outcome.out.find(c.password), std::string::npos) << outcome.out;
    }
}

}  // namespace
