// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "WatchFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/FileText.h"
#include "tests/support/RunningUnderWine.h"
#include "tests/support/SignalCases.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestStreams.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Under Wine, what watch writes to standard error in the moment before it ends after a Ctrl+C is
// now and then lost in the pipe: the write succeeds, and the test never sees the bytes (about one
// run in ten; a pause before the end makes them arrive every time). Those last lines are checked
// wherever the pipe keeps them; the exit status and the quit line show the normal end everywhere.
bool LastLinesArrive() {
    return !RunningUnderWine();
}

// The milliseconds since midnight of the UTC time stamp in a line zr715ctl wrote.
std::optional<long> StampMilliseconds(const std::string& line) {
    std::smatch time;
    if (!std::regex_search(line, time, std::regex(R"(T(\d\d):(\d\d):(\d\d)\.(\d{3})Z)"))) {
        return std::nullopt;
    }
    return ((std::stol(time[1]) * 60 + std::stol(time[2])) * 60 + std::stol(time[3])) * 1000 +
           std::stol(time[4]);
}

TEST_F(CtlWatchTest, PollsAtIntervalUntilSignalThenQuits) {
    struct Case {
        int signal;
        const char* formatFlag;  // nullptr: the text lines
        int linesPerPoll;
        std::string linePattern;
    };
    const Case kCases[] = {
        {SIGTERM, nullptr, 1, kTime + " 1=OFF:0 2=ON:1( \\d=OFF:0){5} 8=OFF:0"},
        {SIGINT, "--csv", 8, kTime + ",online,\\d,(0,0|1,1)"},
        {SIGINT, "--json", 8,
         R"(\{"time":")" + kTime + R"(","status":"online","channel":\d,"input":(false|true),)" +
             R"("counter":[01]\})"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formatFlag != nullptr ? c.formatFlag : "text");
        if (LeftOutHere(c.signal)) {
            continue;
        }
        StartSimulator({});
        Sim().SetInput(2, true);
        std::vector<std::string> arguments = {"watch", "--interval", "0.2"};
        if (c.formatFlag != nullptr) {
            arguments.push_back(c.formatFlag);
        }
        SpawnedProcess watch(Ctl(arguments));
        if (c.formatFlag != nullptr && c.formatFlag == std::string_view("--csv")) {
            EXPECT_EQ(watch.ReadOutputLine(kLineWait), kCsvHeader);
        }
        const std::vector<std::string> lines = ReadLines(watch, 3 * c.linesPerPoll);
        for (const std::string& line : lines) {
            EXPECT_TRUE(std::regex_match(line, std::regex(c.linePattern))) << line;
        }
        // Three polls 0.2 s apart span two intervals, by zr715ctl's own time stamps: when the
        // test reads the lines depends on how busy the machine is.
        const std::optional<long> first = StampMilliseconds(lines.front());
        const std::optional<long> third = StampMilliseconds(lines.back());
        ASSERT_TRUE(first && third);
        constexpr long kDay = 24 * 60 * 60 * 1000;
        EXPECT_GE((*third - *first + kDay) % kDay, 350);
        watch.Signal(c.signal);
        const ProcessOutcome run = watch.Finish();
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
        const std::string sent = CommandsSent();
        EXPECT_TRUE(PollsThenQuit(sent, 3));
        if (LastLinesArrive()) {
            EXPECT_TRUE(
                std::regex_search(run.err, std::regex(kTime + " zr715ctl: polls \\d+, "
                                                              "missing replies 0, stray lines 0, "
                                                              "reconnects 0, "
                                                              "online \\d+\\.\\d s\n$")))
                << run.err;
        }
    }
}

TEST_F(CtlWatchTest, ReconnectsAfterTheConnectionEndsAndMarksTheGap) {
    enum class Ending { Close, Reset, Restart };
    for (const Ending ending : {Ending::Close, Ending::Reset, Ending::Restart}) {
        SCOPED_TRACE(static_cast<int>(ending));
        StartSimulator({});
        SpawnedProcess watch(Ctl({"--json", "watch", "--interval", "0.05"}));
        ASSERT_TRUE(watch.ReadOutputLine(kLineWait).has_value());
        switch (ending) {
            case Ending::Close:
                Sim().CloseConnections();
                break;
            case Ending::Reset:
                Sim().ResetConnections();
                break;
            case Ending::Restart: {
                const std::uint16_t port = Sim().Port();
                Sim().Stop();
                StartSimulator({}, port);
                break;
            }
        }
        // Offline rows, one per channel, then readings again.
        std::optional<std::string> line;
        while ((line = watch.ReadOutputLine(kLineWait)) &&
               nlohmann::json::parse(*line).at("status") == "online") {
        }
        ASSERT_TRUE(line.has_value());
        for (int channel = 1; channel <= 8; ++channel) {
            const nlohmann::json offline = nlohmann::json::parse(
                channel == 1 ? *line : watch.ReadOutputLine(kLineWait).value_or(""));
            EXPECT_EQ(offline.at("status"), "offline");
            EXPECT_EQ(offline.at("channel"), channel);
            EXPECT_TRUE(offline.at("input").is_null());
            EXPECT_TRUE(offline.at("counter").is_null());
        }
        line = watch.ReadOutputLine(kLineWait);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(nlohmann::json::parse(*line).at("status"), "online");
        watch.Signal(SIGINT);
        const ProcessOutcome run = watch.Finish();
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOk);
        EXPECT_TRUE(std::regex_search(
            run.err,
            std::regex(kTime + " zr715ctl: connection lost; next attempt in (0\\.[89]|1\\.0) s\n")))
            << run.err;
        EXPECT_TRUE(std::regex_search(
            run.err, std::regex(kTime + " zr715ctl: connected to 127\\.0\\.0\\.1:")))
            << run.err;
        if (LastLinesArrive()) {
            EXPECT_NE(run.err.find(", reconnects 1, "), std::string::npos) << run.err;
        }
        EXPECT_TRUE(CommandsSent().ends_with("quit\n"));
    }
}

TEST_F(CtlWatchTest, MaxFailuresEndsWithTheFailuresExitCode) {
    struct Case {
        const char* name;
        int exitCode;
        const char* failure;
    };
    const Case kCases[] = {
        {"nothing listening", zr715ctl::kExitCannotConnect, "cannot connect to 127.0.0.1:"},
        {"wrong password", zr715ctl::kExitLoginRefused, "login refused"},
        {"module closing mid-poll", zr715ctl::kExitConnectionLost, "connection lost"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StartSimulator({});
        SpawnOptions options = Ctl({"watch", "--interval", "0", "--max-failures", "2"});
        if (c.exitCode == zr715ctl::kExitCannotConnect) {
            Sim().Stop();
        } else if (c.exitCode == zr715ctl::kExitLoginRefused) {
            options.environment = {"ZR715_PASSWORD=wrong"};
        } else {
            zr715sim::Faults faults;
            faults.closeAfterCommands = 3;
            Sim().SetFaults(faults);
        }
        const auto start = Clock::now();
        const ProcessOutcome run = RunProcess(options);
        // One wait between the two attempts: 0.8 s to 1 s.
        EXPECT_GE(Clock::now() - start, 700ms);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        std::vector<std::string> failures = Lines(run.err);
        std::erase_if(failures, [&c](const std::string& line) {
            return line.find(c.failure) == std::string::npos;
        });
        ASSERT_EQ(failures.size(), 2u) << run.err;
        EXPECT_TRUE(std::regex_match(failures[0], std::regex(kTime + " zr715ctl: " + c.failure +
                                                             ".*; next attempt in [01]\\.\\d s")))
            << failures[0];
        EXPECT_TRUE(
            std::regex_match(failures[1], std::regex(kTime + " zr715ctl: " + c.failure +
                                                     ".*; giving up after 2 failures in a row")))
            << failures[1];
        const std::vector<std::string> lines = Lines(run.out);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.ends_with(" offline"); }),
                  2)
            << run.out;
    }
}

// The wait for a reply is cut short, the quit line still goes out. watch ends as asked (0);
// poll ends as the signal does, as the shell expects of a command stopped by Ctrl+C.
TEST_F(CtlWatchTest, StopActsWithinASecondAgainstASilentModule) {
    struct Case {
        const char* command;
        int signal;
        int exitCode;
    };
    const Case kCases[] = {{"watch", SIGINT, zr715ctl::kExitOk},
                           {"watch", SIGTERM, zr715ctl::kExitOk},
                           {"poll", SIGINT, -1}};
    zr715sim::Faults faults;
    faults.silentAfterLogin = true;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.signal));
        if (LeftOutHere(c.signal)) {
            continue;
        }
        StartSimulator({});
        Sim().SetFaults(faults);
        SpawnedProcess ctl(Ctl({"--timeout", "10000", c.command}));
        ASSERT_TRUE(Sim().WaitForTranscript(
            [](const std::string& transcript) { return transcript.ends_with("get_input1\n"); },
            kLineWait));
        const auto start = Clock::now();
        ctl.Signal(c.signal);
        const ProcessOutcome run = ctl.Finish();
        EXPECT_LT(Clock::now() - start, 1s);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");  // a poll cut short is no data
        EXPECT_EQ(CommandsSent(), "get_input1\nquit\n");
        if (c.exitCode == zr715ctl::kExitOk && LastLinesArrive()) {
            EXPECT_NE(run.err.find("zr715ctl: polls 0, missing replies 0, stray lines 0, "
                                   "reconnects 0"),
                      std::string::npos)
                << run.err;
        }
    }
}

// Silence is missing data on a live connection, not a lost one.
TEST_F(CtlWatchTest, SilentModuleGivesMissingValuesAndStaysConnected) {
    zr715sim::Faults faults;
    faults.silentAfterLogin = true;
    Sim().SetFaults(faults);
    // Long enough for the greeting and the login answer on a busy machine; each silent round
    // then waits this long for each of its questions.
    SpawnedProcess watch(Ctl({"--timeout", "300", "watch", "--interval", "0"}));
    for (const std::string& line : ReadLines(watch, 2)) {
        EXPECT_TRUE(std::regex_match(line, std::regex(kTime + "( \\d=-:-){8}"))) << line;
    }
    watch.Signal(SIGINT);
    const ProcessOutcome run = watch.Finish();
    EXPECT_EQ(run.exitCode, zr715ctl::kExitOk);
    EXPECT_EQ(Sim().ConnectionCount(), 1);
    EXPECT_EQ(run.err.find("connection lost"), std::string::npos) << run.err;
    if (LastLinesArrive()) {
        EXPECT_TRUE(
            std::regex_search(run.err, std::regex("missing replies (3[2-9]|[4-9]\\d|\\d{3,})")))
            << run.err;
    }
}

// Appending runs each add rows to the one header at the top of the file.
TEST_F(CtlWatchTest, OutputFileKeepsOneHeader) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const fs::path log = directory.Path() / "counters.csv";
    for (int run = 0; run < 2; ++run) {
        const std::size_t before = Lines(FileText(log)).size();
        SpawnedProcess watch(Ctl(WatchToFile(log)));
        ASSERT_TRUE(WaitForLines(log, before + (run == 0 ? 1 : 0) + 8));
        watch.Signal(SIGINT);
        const ProcessOutcome outcome = watch.Finish();
        EXPECT_EQ(outcome.exitCode, zr715ctl::kExitOk) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }

    // As the README shows it: watch --csv >> counters.csv
    const StreamEnd appending = OpenForAppending(log);
    ASSERT_TRUE(appending.Open());
    SpawnOptions third = Ctl({"--csv", "watch", "--interval", "0.05"});
    third.outputTo = appending.Handle();
    const std::size_t beforeThird = Lines(FileText(log)).size();
    SpawnedProcess thirdRun(third);
    ASSERT_TRUE(WaitForLines(log, beforeThird + 8));
    thirdRun.Signal(SIGINT);
    EXPECT_EQ(thirdRun.Finish().exitCode, zr715ctl::kExitOk);

    ExpectOneHeaderAndRows(log);
}

// A file left without a line end by another program gets one before the first new row.
TEST_F(CtlWatchTest, OutputFileGetsALineEndBeforeItsFirstRow) {
    TemporaryDirectory directory;
    const fs::path log = directory.Write("counters.csv", kLeftOver);
    SpawnedProcess watch(Ctl(WatchToFile(log)));
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Finish().exitCode, zr715ctl::kExitOk);
    const std::vector<std::string> lines = Lines(FileText(log));
    EXPECT_EQ(lines.front(), kLeftOver);
    EXPECT_TRUE(std::regex_match(lines.at(1), std::regex(kTime + ",online,1,0,0")));
}

// A reader that takes nothing leaves watch blocked on its standard output; a stop still ends it
// within a second, and what could not be written is said, not silently lost.
TEST_F(CtlWatchTest, StopActsWithinASecondWhileStandardOutputTakesNothing) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        if (LeftOutHere(signal)) {
            continue;
        }
        StartSimulator({});
        PipeEnds pipe = MakePipe();
        ASSERT_TRUE(pipe.write.Open());
        SpawnOptions options = Ctl({"watch", "--interval", "0"});
        options.outputTo = pipe.write.Handle();
        SpawnedProcess watch(options);
        pipe.write.Close();
        // Fills the pipe within moments (sanitized, on a busy machine, within many seconds), then
        // waits for room that never comes: nothing more is sent.
        std::size_t sent = 0;
        const auto giveUp = Clock::now() + 60s;
        while (Sim().Transcript().size() == 0 || Sim().Transcript().size() != sent) {
            ASSERT_LT(Clock::now(), giveUp);
            sent = Sim().Transcript().size();
            std::this_thread::sleep_for(300ms);
        }
        const auto start = Clock::now();
        watch.Signal(signal);
        const ProcessOutcome run = watch.Finish();
        EXPECT_LT(Clock::now() - start, 1s);
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
        if (LastLinesArrive()) {
            EXPECT_TRUE(std::regex_search(run.err, std::regex(" lines not written\n"))) << run.err;
        }
        EXPECT_TRUE(CommandsSent().ends_with("quit\n"));
    }
}

}  // namespace
