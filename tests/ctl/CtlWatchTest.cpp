#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <regex>

#include "CtlFixture.h"
#include "ctl/ExitCode.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLineWait = 5s;

class CtlWatchTest : public CtlFixture {};

TEST_F(CtlWatchTest, PollsAtIntervalUntilSignalThenQuits) {
    struct Case {
        int signal;
        const char* formatFlag;  // nullptr: the table
        const char* header;
        const char* linePattern;
    };
    const Case kCases[] = {
        {SIGINT, nullptr, nullptr,
         R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 1=OFF:0 2=ON:1( \d=OFF:0){5} 8=OFF:0)"},
        {SIGTERM, "--csv",
         "time,input1,counter1,input2,counter2,input3,counter3,input4,counter4,input5,counter5,"
         "input6,counter6,input7,counter7,input8,counter8",
         R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z,OFF,0,ON,1(,OFF,0){6})"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formatFlag != nullptr ? c.formatFlag : "table");
        StartSimulator({});
        Sim().SetInput(2, true);
        std::vector<std::string> arguments = {"watch", "--interval", "0.2"};
        if (c.formatFlag != nullptr) {
            arguments.push_back(c.formatFlag);
        }
        SpawnedProcess watch(Ctl(arguments));
        if (c.header != nullptr) {
            EXPECT_EQ(watch.ReadOutputLine(kLineWait), c.header);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int poll = 0; poll < 3; ++poll) {
            const std::optional<std::string> line = watch.ReadOutputLine(kLineWait);
            ASSERT_TRUE(line.has_value());
            EXPECT_TRUE(std::regex_match(*line, std::regex(c.linePattern))) << *line;
        }
        // Three polls 0.2 s apart span two intervals.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 350ms);
        watch.Signal(c.signal);
        const ProcessOutcome run = watch.Finish();
        EXPECT_EQ(run.exitCode, zr715ctl::kExitOk) << run.err;
        const std::string sent = CommandsSent();
        EXPECT_TRUE(sent.ends_with("get_icnt8\nquit\n")) << sent;
        EXPECT_EQ(sent.find("quit"), sent.size() - 5);
    }
}

TEST_F(CtlWatchTest, JsonWatchWritesOneObjectPerLine) {
    SpawnedProcess watch(Ctl({"--json", "watch", "--interval", "0"}));
    for (int poll = 0; poll < 2; ++poll) {
        const std::optional<std::string> line = watch.ReadOutputLine(kLineWait);
        ASSERT_TRUE(line.has_value());
        const nlohmann::json object = nlohmann::json::parse(*line);
        EXPECT_TRUE(object.at("time").is_string());
        EXPECT_EQ(object.at("channels").size(), 8u);
    }
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Finish().exitCode, zr715ctl::kExitOk);
    EXPECT_TRUE(CommandsSent().ends_with("quit\n"));
}

TEST_F(CtlWatchTest, ModuleClosingEndsWatchAsConnectionLost) {
    zr715sim::Faults faults;
    faults.closeAfterCommands = 20;  // one poll of sixteen, then part of the next
    Sim().SetFaults(faults);
    const ProcessOutcome run = RunCtl({"watch", "--interval", "0"});
    EXPECT_EQ(run.exitCode, zr715ctl::kExitConnectionLost);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

}  // namespace
