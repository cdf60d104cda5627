// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "CtlFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLineWait = 5s;
const std::string kCsvHeader = "time,status,channel,input,counter";

// A file that another process appends to has no change to wait on directly: look every 20 ms.
bool WaitForLines(const fs::path& path, std::size_t count) {
    const auto deadline = Clock::now() + kLineWait;
    while (Lines(FileText(path)).size() < count) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class CtlWatchTest : public CtlFixture {
  protected:
    // The next `count` lines of `watch`'s output; fails the test when one does not come.
    static std::vector<std::string> ReadLines(SpawnedProcess& watch, int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            const std::optional<std::string> line = watch.ReadOutputLine(kLineWait);
            EXPECT_TRUE(line.has_value());
            lines.push_back(line.value_or(""));
        }
        return lines;
    }
};

TEST_F(CtlWatchTest, PollsAtIntervalUntilSignalThenQuits) {
    struct Case {
        int signal;
        const char* formatFlag;  // nullptr: the text lines
        int linesPerPoll;
        std::string linePattern;
    };
    const Case kCases[] = {
        {SIGINT, nullptr, 1, kTime + " 1=OFF:0 2=ON:1( \\d=OFF:0){5} 8=OFF:0"},
        {SIGTERM, "--csv", 8, kTime + ",online,\\d,(0,0|1,1)"},
        {SIGINT, "--json", 8,
         R"(\{"time":")" + kTime + R"(","status":"online","channel":\d,"input":(false|true),)" +
             R"("counter":[01]\})"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formatFlag != nullptr ? c.formatFlag : "text");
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
        const auto start = Clock::now();
        for (const std::string& line : ReadLines(watch, 3 * c.linesPerPoll)) {
            EXPECT_TRUE(std::regex_match(line, std::regex(c.linePattern))) << line;
        }
        // Three polls 0.2 s apart span two intervals.
        EXPECT_GE(Clock::now() - start, 350ms);
        watch.Signal(c.signal);
        const ProcessOutcome run = watch.Finish();
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
        const std::string sent = CommandsSent();
        EXPECT_TRUE(sent.ends_with("get_icnt8\nquit\n")) << sent;
        EXPECT_EQ(sent.find("quit"), sent.size() - 5);
        EXPECT_TRUE(
            std::regex_search(run.err, std::regex(kTime + " zr715ctl: polls \\d+, "
                                                          "missing replies 0, stray lines 0, "
                                                          "reconnects 0, "
                                                          "online \\d+\\.\\d s\n$")))
            << run.err;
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
        EXPECT_NE(run.err.find(", reconnects 1, "), std::string::npos) << run.err;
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
        if (c.exitCode == zr715ctl::kExitOk) {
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
    SpawnedProcess watch(Ctl({"--timeout", "10", "watch", "--interval", "0"}));
    for (const std::string& line : ReadLines(watch, 2)) {
        EXPECT_TRUE(std::regex_match(line, std::regex(kTime + "( \\d=-:-){8}"))) << line;
    }
    watch.Signal(SIGINT);
    const ProcessOutcome run = watch.Finish();
    EXPECT_EQ(run.exitCode, zr715ctl::kExitOk);
    EXPECT_EQ(Sim().ConnectionCount(), 1);
    EXPECT_EQ(run.err.find("connection lost"), std::string::npos) << run.err;
    EXPECT_TRUE(std::regex_search(run.err, std::regex("missing replies (3[2-9]|[4-9]\\d|\\d{3,})")))
        << run.err;
}

// Appending runs and rotated files each hold the CSV header once, at the top.
TEST_F(CtlWatchTest, OutputFileKeepsOneHeaderAndReopensOnHangup) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const fs::path log = directory.Path() / "counters.csv";
    const fs::path rotated = directory.Path() / "counters.csv.1";
    const std::vector<std::string> toFile = {"--csv", "watch",    "--interval",
                                             "0.05",  "--output", log.string()};

    SpawnedProcess first(Ctl(toFile));
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    fs::rename(log, rotated);
    first.Signal(SIGHUP);
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    first.Signal(SIGTERM);
    const ProcessOutcome firstRun = first.Finish();
    EXPECT_EQ(firstRun.exitCode, zr715ctl::kExitOk) << firstRun.err;
    EXPECT_EQ(firstRun.out, "");

    const std::size_t before = Lines(FileText(log)).size();
    SpawnedProcess second(Ctl(toFile));
    ASSERT_TRUE(WaitForLines(log, before + 8));
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Finish().exitCode, zr715ctl::kExitOk);

    // As the README shows it: watch --csv >> counters.csv
    const int appending = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    SpawnOptions third = Ctl({"--csv", "watch", "--interval", "0.05"});
    third.outputFd = appending;
    const std::size_t beforeThird = Lines(FileText(log)).size();
    SpawnedProcess thirdRun(third);
    ASSERT_TRUE(WaitForLines(log, beforeThird + 8));
    thirdRun.Signal(SIGINT);
    EXPECT_EQ(thirdRun.Finish().exitCode, zr715ctl::kExitOk);
    close(appending);

    for (const fs::path& file : {rotated, log}) {
        SCOPED_TRACE(file.string());
        const std::string text = FileText(file);
        EXPECT_TRUE(text.ends_with('\n'));
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(lines.front(), kCsvHeader);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kCsvHeader), 1);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(std::regex_match(lines[i], std::regex(kTime + ",online,\\d,0,0")))
                << lines[i];
        }
    }
}

// A file never keeps half a row: one left without a line end by another program gets one before
// the first new row, and a write that fails (here at the file-size limit, as on a full disk) is
// cut back to the last whole row, so that the next run's rows start on a line of their own.
TEST_F(CtlWatchTest, OutputFileNeverHoldsHalfARow) {
    TemporaryDirectory directory;
    const fs::path log = directory.Path() / "counters.csv";
    const std::string leftOver = "2026-12-15T18:40:02.123Z,onl";
    std::ofstream(log) << leftOver;
    const std::vector<std::string> toFile = {"--csv", "watch",    "--interval",
                                             "0.05",  "--output", log.string()};
    SpawnedProcess first(Ctl(toFile));
    ASSERT_TRUE(WaitForLines(log, 1 + 8));
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Finish().exitCode, zr715ctl::kExitOk);
    std::vector<std::string> lines = Lines(FileText(log));
    EXPECT_EQ(lines.front(), leftOver);
    EXPECT_TRUE(std::regex_match(lines.at(1), std::regex(kTime + ",online,1,0,0")));

    // Room for the rows written so far and a row and a half more.
    const std::size_t size = FileText(log).size();
    SpawnOptions limited = Ctl(toFile);
    limited.arguments.insert(limited.arguments.begin(),
                             {"/usr/bin/prlimit", "--fsize=" + std::to_string(size + 60), "--"});
    const ProcessOutcome run = RunProcess(limited);
    EXPECT_EQ(run.exitCode, zr715ctl::kExitOutputFailed) << run.err;
    EXPECT_NE(run.err.find("cannot write " + log.string()), std::string::npos) << run.err;
    const std::string text = FileText(log);
    EXPECT_TRUE(text.ends_with('\n'));
    lines = Lines(text);
    EXPECT_EQ(lines.size(), 1u + 8 + 1);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(kTime + ",online,1,0,0")))
        << lines.back();
}

// A reader that takes nothing leaves watch blocked on its standard output; a stop still ends it
// within a second, and what could not be written is said, not silently lost.
TEST_F(CtlWatchTest, StopActsWithinASecondWhileStandardOutputTakesNothing) {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    SpawnOptions options = Ctl({"watch", "--interval", "0"});
    options.outputFd = pipeEnds[1];
    SpawnedProcess watch(options);
    close(pipeEnds[1]);
    // Fills the pipe within moments, then waits for room that never comes: nothing more is sent.
    std::size_t sent = 0;
    const auto giveUp = Clock::now() + 10s;
    while (Sim().Transcript().size() == 0 || Sim().Transcript().size() != sent) {
        ASSERT_LT(Clock::now(), giveUp);
        sent = Sim().Transcript().size();
        std::this_thread::sleep_for(300ms);
    }
    const auto start = Clock::now();
    watch.Signal(SIGTERM);
    const ProcessOutcome run = watch.Finish();
    EXPECT_LT(Clock::now() - start, 1s);
    close(pipeEnds[0]);
    EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
    EXPECT_TRUE(std::regex_search(run.err, std::regex(" lines not written\n"))) << run.err;
    EXPECT_TRUE(CommandsSent().ends_with("quit\n"));
}

}  // namespace
