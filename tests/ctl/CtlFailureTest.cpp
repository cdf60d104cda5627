// SPDX-License-Identifier: MIT
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include "CtlFixture.h"
#include "SystemReasons.h"
#include "ctl/ExitCode.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TestStreams.h"
#include "tests/support/TricklingModule.h"

namespace {

using namespace std::chrono_literals;
using zr715ctl::kExitBadArguments;

// Replies zr715ctl waits for at most this long where the module stays silent: long enough that
// the greeting and the login answer come in time on a busy machine.
const std::string kSilenceTimeout = "300";

// Each test breaks one thing, such as an argument, the password, the module's answers or the
// output stream, and checks the exit code together with the message on standard error. Faults in
// the program's own input must also leave the simulator without a connection. Tests that need
// exact timing replace the simulator with a peer they drive themselves, by overwriting the port in
// the arguments from Ctl().
class CtlFailureTest : public CtlFixture {};

TEST_F(CtlFailureTest, BadArgumentsAreRefusedBeforeAnyConnection) {
    // Channels must be 1 to 8 in plain decimal, without sign, leading zero or prefix. The line
    // feed in the send text would turn one command into two on the wire. 0x1770 would be port 6000
    // to a parser that accepts hexadecimal.
    const std::vector<std::vector<std::string>> kCases = {
        {"set", "0", "on"},
        {"set", "9", "off"},
        {"clear", "0"},
        {"clear", "9"},
        {"clear", "010"},  // octal 8 to a classic parser
        {"clear", "0x8"},
        {"set", "08", "on"},
        {"clear", "+3"},
        {"set", "1", "up"},
        {"frobnicate"},
        {"poll", "extra"},
        {},
        {"send", "a\nb"},
        {"--port", "0", "poll"},
        {"--port", "0x1770", "poll"},
        {"--timeout", "0", "poll"},
        {"--timeout", "1e3", "poll"},
        {"watch", "--interval", "-1"},
        {"watch", "--interval", "nan"},
        {"watch", "--interval", "inf"},
        {"watch", "--interval", "1e1"},
        {"watch", "--max-failures", "-1"},
        {"watch", "--output", ""},
        {"--json", "--csv", "poll"},
    };
    for (const std::vector<std::string>& arguments : kCases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        // Ctl() puts a valid --address and --port in front, so the --port cases give that option a
        // second time and the bad value must still be refused.
        const ProcessOutcome run = RunCtl(arguments);
        EXPECT_EQ(run.exitCode, kExitBadArguments);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    // One check after the loop covers all the runs, since they share this simulator.
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

// Each of these reaches 127.0.0.1 through a classic parser, so a connection would show here.
TEST_F(CtlFailureTest, AddressIsRequiredAndStrictlyDottedDecimal) {
    // 2130706433 is 127 * 16777216 + 1, the same 32-bit value as 0x7F000001, and 0177 is octal for
    // 127. The underscore and the trailing hyphen break the rules for host names, so those two are
    // refused as bad arguments rather than reported as a failed connection.
    const std::vector<std::string> kAddresses = {
        "",           "0177.0.0.1", "127.0.0.01", "127.000.000.001", "0x7f.0.0.1",
        "0x7F000001", "127.1",      "2130706433", "127.0.0.1.",      "127.0.0.1 ",
        "bad_name",   "host-",      "127.0.0.256"};
    for (const std::string& address : kAddresses) {
        SCOPED_TRACE(address);
        SpawnOptions options = Ctl({"poll"});
        options.arguments[2] = address;
        const ProcessOutcome run = RunProcess(options);
        EXPECT_EQ(run.exitCode, kExitBadArguments);
        EXPECT_NE(run.err.find("--address"), std::string::npos) << run.err;
    }
    // Built by hand because Ctl() always adds an address. The password is set, so the absent
    // address is the one thing left to complain about.
    SpawnOptions noAddress;
    noAddress.arguments = {built::kZr715ctlPath, "poll"};
    noAddress.environment = {"ZR715_PASSWORD=x"};
    const ProcessOutcome none = RunProcess(noAddress);
    EXPECT_EQ(none.exitCode, kExitBadArguments);
    EXPECT_NE(none.err.find("--address"), std::string::npos) << none.err;
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

TEST_F(CtlFailureTest, NothingListeningIsCannotConnect) {
    // Built before the stop, while the module still has the port that Ctl() reads from it.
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
    // The process may be gone before the simulator has noticed the close, so the transcript is
    // read after this wait.
    WaitUntilDisconnected();
    // Transcript() rather than CommandsSent(), which would mark this text as having no login
    // because it does not start with the right password.
    EXPECT_EQ(Sim().Transcript(), "wrong\n");
}

// A refusal quotes what the module answered, escaped, so that a greeting that came too late
// shows for what it is; no answer at all is no refusal but a missing reply.
TEST_F(CtlFailureTest, LoginFailuresSayWhatTheModuleAnswered) {
    struct Case {
        const char* name;
        std::string greeting;
        std::chrono::milliseconds greetingAfter;
        std::string answer;  // to the password; empty: none
        int exitCode;
        std::string message;
    };
    // In the late case the program gives up on the greeting at about 300 ms and sends the
    // password. The greeting then arrives at 450 ms, inside the next 300 ms, and is taken for the
    // answer to the login. The OK would come at about 900 ms, too late to matter. In the last case
    // both texts are empty, so both limits run out.
    const Case kCases[] = {
        {"refused", "ZR715\n", 0ms, "ERROR\x1b password\n", zr715ctl::kExitLoginRefused,
         "zr715ctl: login refused: \"ERROR\\x1b password\"\n"},
        {"greeting later than its limit", "ZR715 ready\n", 450ms, "OK\n",
         zr715ctl::kExitLoginRefused, "zr715ctl: login refused: \"ZR715 ready\"\n"},
        {"never speaks", "", 0ms, "", zr715ctl::kExitReplyMissing,
         "zr715ctl: no answer to the login within 300 ms\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackPeer module;
        std::thread serve([&module, &c] {
            ASSERT_TRUE(module.Accept());
            std::this_thread::sleep_for(c.greetingAfter);
            module.Write(c.greeting);
            // One more than the password's length, for the line feed that ends it.
            EXPECT_EQ(module.ReadAtLeast(std::string(kPassword).size() + 1),
                      std::string(kPassword) + "\n");
            if (!c.answer.empty()) {
                std::this_thread::sleep_for(c.greetingAfter);
                module.Write(c.answer);
            }
            EXPECT_EQ(module.ReadUntilClosed(), "");  // no quit line, no command
        });
        SpawnOptions options = Ctl({"--timeout", "300", "poll"});
        // Index 4 is the value after --port, so this run goes to the peer instead of the
        // simulator.
        options.arguments[4] = std::to_string(module.Port());
        const ProcessOutcome run = RunProcess(options);
        // The thread uses module by reference, and module is destroyed at the end of this
        // iteration; destroying a thread that was not joined would also end the whole test
        // program.
        serve.join();
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CtlFailureTest, UnusablePasswordIsRefusedWithoutConnecting) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::optional<std::string> input;
        const char* inputDevice;  // a Linux device (see LinuxDevice) as standard input
        std::string problem;
    };
    // 1025 characters are one over the limit. The zero device yields bytes without end and without
    // a line feed, so the program has to stop at the limit instead of waiting for the line to
    // finish. A variable that is set but empty is an error of its own and does not fall back to
    // standard input.
    const Case kCases[] = {
        {"CR", {"ZR715_PASSWORD=a\rb"}, std::nullopt, nullptr, "CR or LF"},
        {"LF", {"ZR715_PASSWORD=a\nb"}, std::nullopt, nullptr, "CR or LF"},
        {"long line", {}, std::string(1025, 'p') + "\n", nullptr, "longer than 1024"},
        {"no line end", {}, std::nullopt, "zero", "longer than 1024"},
        {"variable empty", {"ZR715_PASSWORD="}, std::nullopt, nullptr, "ZR715_PASSWORD is empty"},
        {"nothing on standard input", {}, std::string(), nullptr, "standard input gave none"},
        {"empty line", {}, std::string("\n"), nullptr, "standard input gave none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SpawnOptions options = Ctl({"poll"});
        // Replaces the right password that Ctl() put there; an empty list leaves standard input as
        // the source.
        options.environment = c.environment;
        options.input = c.input;
        // Declared outside the block below because options keeps just its handle, which must stay
        // open until RunProcess returns.
        StreamEnd device;
        if (c.inputDevice != nullptr) {
            const std::optional<std::filesystem::path> path = LinuxDevice(c.inputDevice);
            if (!path) {
                std::cout << "[  SKIPPED ] " << c.name << ": this system has no such device\n";
                // Skips this case alone; GTEST_SKIP would leave the test and drop the cases after
                // it.
                continue;
            }
            device = OpenForReading(*path);
            ASSERT_TRUE(device.Open());
            options.inputFrom = device.Handle();
        }
        const ProcessOutcome run = RunProcess(options);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitNoPassword);
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    }
    EXPECT_EQ(Sim().ConnectionCount(), 0);
}

TEST_F(CtlFailureTest, ModuleClosingMidCommandIsConnectionLost) {
    struct Case {
        std::vector<std::string> arguments;
        int commandsAnswered;
    };
    // With five answers the poll has channels 1 and 2 complete and the input of channel 3, yet
    // nothing is printed: a lost connection discards partial results. The set is acknowledged but
    // its follow-up poll is not. A quit given to send expects a reply like other text, so the
    // close counts as a loss.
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

// A module that answers the login and then nothing: no reply is ever taken for data.
TEST_F(CtlFailureTest, MissingRepliesAreUnknownInEveryFormatAndExitSeven) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;  // a regular expression
    };
    // Part of a regular expression, hence the escaped brace that closes the JSON object.
    const std::string null = R"(,"input":null,"counter":null\})";
    // Unknown values are a dash in the table, an empty field in CSV and null in JSON, while the
    // status stays online because the login succeeded. The clear shows a dash and not 0, since
    // nothing confirmed it. regex_match covers the whole output, so {8} means exactly eight rows.
    const Case kCases[] = {
        {{"poll"}, "CHANNEL  INPUT  COUNTER\n(\\d        -      -\n){8}"},
        {{"--csv", "poll"}, "time,status,channel,input,counter\n(" + kTime + ",online,\\d,,\n){8}"},
        {{"--json", "poll"},
         R"((\{"time":")" + kTime + R"(","status":"online","channel":\d)" + null + "\n){8}"},
        {{"--json", "set", "4", "on"},
         R"(\{"time":")" + kTime + R"(","status":"online","channel":4)" + null + "\n"},
        {{"clear", "5"}, "CHANNEL  INPUT  COUNTER\n5        -      -\n"},
        {{"send", "get_icnt1"}, "-\n"},
    };
    zr715sim::Faults faults;
    faults.silentAfterLogin = true;
    Sim().SetFaults(faults);
    // Each run waits out every reply, so they all run at once, each read to its end as it goes.
    std::vector<std::future<ProcessOutcome>> runs;
    // A poll asks 16 questions, so at 300 ms each it takes at least 4.8 s by itself.
    for (const Case& c : kCases) {
        std::vector<std::string> arguments = {"--timeout", kSilenceTimeout};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Copies the arguments, because the vector belongs to this iteration and the new thread
        // may read it later.
        runs.push_back(
            std::async(std::launch::async, [this, arguments] { return RunCtl(arguments); }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProcessOutcome run = runs[i].get();
        EXPECT_EQ(run.exitCode, zr715ctl::kExitReplyMissing) << run.err;
        EXPECT_TRUE(std::regex_match(run.out, std::regex(c.output))) << run.out;
        EXPECT_NE(run.err.find("did not come within " + kSilenceTimeout + " ms"), std::string::npos)
            << run.err;
    }
}

TEST_F(CtlFailureTest, ErrorReplyToSetOrClearExitsEightWithTheModulesText) {
    Sim().SetReply("set_output3=1", "ERROR output locked");
    Sim().SetReply("set_icnt6=0", "ERROR counter busy");
    struct Case {
        std::vector<std::string> arguments;
        const char* output;
        const char* text;
    };
    // A refused set is still followed by the poll of its channel, so real values appear beside the
    // error. A refused clear asks for nothing more, so both columns are dashes.
    const Case kCases[] = {
        {{"set", "3", "on"}, "CHANNEL  INPUT  COUNTER\n3        OFF    0\n", "ERROR output locked"},
        // The counter was not cleared, so it is not shown as 0.
        {{"clear", "6"}, "CHANNEL  INPUT  COUNTER\n6        -      -\n", "ERROR counter busy"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments.front());
        const ProcessOutcome run = RunCtl(c.arguments);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitCommandRefused);
        EXPECT_EQ(run.out, c.output);
        EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
    }
    // The program's report agrees with the module: the refused command left the output off.
    EXPECT_FALSE(Sim().Output(3));
}

TEST_F(CtlFailureTest, FailedWriteOfTheResultsExitsNine) {
    PipeEnds closedPipe = MakePipe();
    ASSERT_TRUE(closedPipe.write.Open());
    // With no reader left, writes to the pipe fail. The writing end stays open here because the
    // child is given it as standard output.
    closedPipe.read.Close();
    const std::optional<std::filesystem::path> fullDevice = LinuxDevice("full");
    if (!fullDevice) {
        GTEST_SKIP() << "this system has no device that fails every write as a full disk does";
    }
    // Like closedPipe, it has to outlive the loop, since the cases hold bare handles.
    const StreamEnd full = OpenForAppending(*fullDevice);
    ASSERT_TRUE(full.Open());
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        StreamHandle outputTo;
        std::string problem;
    };
    // The first three cases hand the broken stream over as standard output. The last passes
    // kNoStream and lets the program open the device itself through --output. RunProcess returns
    // once the program has ended, so the failed write must also end a watch.
    const Case kCases[] = {
        {"poll to a full disk", {"poll"}, full.Handle(), kDiskFullReason},
        {"poll to a closed pipe", {"--json", "poll"}, closedPipe.write.Handle(), kClosedPipeReason},
        {"watch to a full disk", {"watch"}, full.Handle(), kDiskFullReason},
        {"watch --output to a full disk",
         {"--csv", "watch", "--output", fullDevice->string()},
         kNoStream,
         kDiskFullReason},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SpawnOptions options = Ctl(c.arguments);
        options.outputTo = c.outputTo;
        const ProcessOutcome run = RunProcess(options);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOutputFailed);
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        // The module is still left properly.
        WaitUntilDisconnected();
        EXPECT_TRUE(Sim().ConnectionTranscripts().back().ends_with("quit\n"));
    }
}

// One reply comes after its limit, while the quiet limit that follows is still running: it is
// dropped, not taken as the answer to the next command, so every later channel shows its own
// values.
TEST_F(CtlFailureTest, LateReplyIsDroppedAndLaterChannelsKeepTheirOwnValues) {
    testsupport::LoopbackPeer module;
    std::thread serve([&module] {
        ASSERT_TRUE(module.Accept());
        module.Write("ZR715 ready\n");
        ASSERT_EQ(module.ReadAtLeast(std::string(kPassword).size() + 1),
                  std::string(kPassword) + "\n");
        module.Write("OK\n");
        // 11 is the length of get_input1 with its line feed; the get_icnt lines are one shorter.
        EXPECT_EQ(module.ReadAtLeast(11), "get_input1\n");
        // 300 ms for the reply and 300 ms of quiet after it: the input comes at 450 ms.
        std::this_thread::sleep_for(450ms);
        // Sent inside the quiet time. Were it kept, it would become counter 1, the real 11 would
        // become input 2, and each later value would move along by one.
        module.Write("1\n");
        EXPECT_EQ(module.ReadAtLeast(10), "get_icnt1\n");
        module.Write("11\n");
        for (int channel = 2; channel <= 8; ++channel) {
            const std::string n = std::to_string(channel);
            EXPECT_EQ(module.ReadAtLeast(11), "get_input" + n + "\n");
            // Odd channels are on and even ones off, and the counter repeats the channel digit, so
            // a value in the wrong row or column shows in the table below.
            module.Write(std::to_string(channel % 2) + "\n");
            EXPECT_EQ(module.ReadAtLeast(10), "get_icnt" + n + "\n");
            module.Write(n + n + "\n");
        }
        EXPECT_EQ(module.ReadUntilClosed(), "quit\n");
    });
    SpawnOptions options = Ctl({"--timeout", "300", "poll"});
    options.arguments[4] = std::to_string(module.Port());
    const ProcessOutcome run = RunProcess(options);
    serve.join();
    // One lost reply out of 16 is enough for this exit code, although the other values are
    // printed.
    EXPECT_EQ(run.exitCode, zr715ctl::kExitReplyMissing) << run.err;
    EXPECT_EQ(run.out,
              "CHANNEL  INPUT  COUNTER\n"
              "1        -      11\n"
              "2        OFF    22\n"
              "3        ON     33\n"
              "4        OFF    44\n"
              "5        ON     55\n"
              "6        OFF    66\n"
              "7        ON     77\n"
              "8        OFF    88\n");
}

// A module that sends one byte every 900 ms cannot get a whole line in within the 1000 ms limit:
// every reply is missing, and no tail of an earlier one is shown as a later reading (this
// module's counter 3 is 333). One that never falls silent after a lost reply cannot be read at
// all: once the quiet has lasted ten limits the connection counts as lost.
TEST_F(CtlFailureTest, TrickledRepliesAreMissingAndANeverSilentModuleIsLost) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> answers;
        std::chrono::milliseconds pace;
        int exitCode;
        std::string output;
        std::string problem;
        std::vector<std::string> linesAnswered;
    };
    // In the trickled case the 900 ms gaps are shorter than the 1000 ms of quiet that must follow
    // a lost reply, so the next command waits until the tail has passed. In the other, 60 bytes at
    // 300 ms last 18 s, longer than the 1 s reply limit and ten quiet limits together, 11 s. Those
    // bytes hold no line feed, so they never form a reply.
    const Case kCases[] = {
        {"trickled",
         {{"set_output3=1\n", "OK\n"}, {"get_input3\n", "1\n"}, {"get_icnt3\n", "333\n"}},
         900ms,
         zr715ctl::kExitReplyMissing,
         "CHANNEL  INPUT  COUNTER\n3        -      -\n",
         "3 replies did not come",
         {"set_output3=1\n", "get_input3\n", "get_icnt3\n"}},
        {"never silent",
         {{"set_output3=1\n", std::string(60, '1')}},
         300ms,
         zr715ctl::kExitConnectionLost,
         "",
         "connection lost: the module never fell silent",
         {"set_output3=1\n"}},
    };
    // Each run takes seconds by nature, so they run side by side.
    std::vector<std::unique_ptr<TricklingModule>> modules;
    // Declared after modules, so it is destroyed first. The future of an async run waits for that
    // run when destroyed, which keeps each module alive for as long as a program may be talking to
    // it.
    std::vector<std::future<ProcessOutcome>> runs;
    for (const Case& c : kCases) {
        modules.push_back(std::make_unique<TricklingModule>(kPassword, c.answers, c.pace));
        // No --timeout here, so the default limit of 1000 ms applies, on which the paces above
        // depend.
        SpawnOptions options = Ctl({"set", "3", "on"});
        options.arguments[4] = std::to_string(modules.back()->Port());
        runs.push_back(std::async(std::launch::async, [options] { return RunProcess(options); }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.name);
        const ProcessOutcome run = runs[i].get();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.output);
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        // After get(), when the program has ended, and before Lines(), so that the module has
        // finished recording what it received.
        modules[i]->Join();
        // After the loss no further command may follow: the never silent module sees the set line
        // and no query.
        EXPECT_EQ(modules[i]->Lines(), c.linesAnswered);
    }
}

}  // namespace
