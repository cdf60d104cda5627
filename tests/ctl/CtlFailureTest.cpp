#include "CtlFixture.h"
#include "ctl/ExitCode.h"

namespace {

using zr715ctl::kExitBadArguments;

class CtlFailureTest : public CtlFixture {};

TEST_F(CtlFailureTest, BadArgumentsAreRefusedBeforeAnyConnection) {
    const std::vector<std::vector<std::string>> kCases = {
        {"set", "0", "on"},
        {"set", "9", "off"},
        {"clear", "0"},
        {"clear", "9"},
        {"set", "1", "up"},
        {"frobnicate"},
        {"poll", "extra"},
        {},
        {"send", "a\nb"},
        {"--port", "0", "poll"},
        {"watch", "--interval", "-1"},
        {"--json", "--csv", "poll"},
    };
    for (const std::vector<std::string>& arguments : kCases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ProcessOutcome run = RunCtl(arguments);
        EXPECT_EQ(run.exitCode, kExitBadArguments);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

TEST_F(CtlFailureTest, AddressIsRequiredAndMustBeDottedIpv4) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {ZR715CTL_PATH, "poll"}, {ZR715CTL_PATH, "--address", "localhost", "poll"}}) {
        SCOPED_TRACE(arguments.back());
        const ProcessOutcome run = RunProcess({arguments, {"ZR715_PASSWORD=x"}, {}, -1});
        EXPECT_EQ(run.exitCode, kExitBadArguments);
        EXPECT_NE(run.err.find("--address"), std::string::npos) << run.err;
    }
}

TEST_F(CtlFailureTest, NothingListeningIsCannotConnect) {
    SpawnOptions options = Ctl({"poll"});
    Sim().Stop();  // frees the port the arguments name
    const ProcessOutcome run = RunProcess(options);
    EXPECT_EQ(run.exitCode, zr715ctl::kExitCannotConnect);
    EXPECT_NE(run.err.find("cannot connect"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(CtlFailureTest, RefusedLoginEndsWithoutQuitOrCommands) {
    SpawnOptions options = Ctl({"poll"});
    options.environment = {"ZR715_PASSWORD=wrong"};
    const ProcessOutcome run = RunProcess(options);
    EXPECT_EQ(run.exitCode, zr715ctl::kExitLoginRefused);
    EXPECT_NE(run.err.find("login refused"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    WaitUntilDisconnected();
    EXPECT_EQ(Sim().Transcript(), "wrong\n");
}

TEST_F(CtlFailureTest, PasswordWithLineBreakIsRefusedWithoutConnecting) {
    for (const char* password : {"ZR715_PASSWORD=a\rb", "ZR715_PASSWORD=a\nb"}) {
        SpawnOptions options = Ctl({"poll"});
        options.environment = {password};
        const ProcessOutcome run = RunProcess(options);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitNoPassword);
        EXPECT_NE(run.err.find("CR or LF"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

TEST_F(CtlFailureTest, ModuleClosingMidCommandIsConnectionLost) {
    struct Case {
        std::vector<std::string> arguments;
        int commandsAnswered;
    };
    const Case kCases[] = {{{"poll"}, 5}, {{"set", "3", "on"}, 1}, {{"send", "quit"}, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments.front());
        zr715sim::Faults faults;
        faults.closeAfterCommands = c.commandsAnswered;
        Sim().SetFaults(faults);
        const ProcessOutcome run = RunCtl(c.arguments);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitConnectionLost);
        EXPECT_NE(run.err.find("connection lost"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
