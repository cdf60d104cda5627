#include <nlohmann/json.hpp>

#include <sstream>

#include "CtlFixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

const std::string kPollAllCommands =
    "get_input1\nget_icnt1\nget_input2\nget_icnt2\nget_input3\nget_icnt3\nget_input4\n"
    "get_icnt4\nget_input5\nget_icnt5\nget_input6\nget_icnt6\nget_input7\nget_icnt7\n"
    "get_input8\nget_icnt8\n";

class CtlCommandTest : public CtlFixture {
  protected:
    void SetUp() override {
        CtlFixture::SetUp();
        Sim().SetInput(2, true);  // a rising edge: counter 2 reads 1
        Sim().SetCounter(7, 4711);
    }
};

TEST_F(CtlCommandTest, PollPrintsEveryChannelAsTable) {
    const ProcessOutcome run = RunCtl({"poll"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "CHANNEL  INPUT  COUNTER\n"
              "1        OFF    0\n"
              "2        ON     1\n"
              "3        OFF    0\n"
              "4        OFF    0\n"
              "5        OFF    0\n"
              "6        OFF    0\n"
              "7        OFF    4711\n"
              "8        OFF    0\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(CommandsSent(), kPollAllCommands + "quit\n");
}

TEST_F(CtlCommandTest, PollJsonParses) {
    const ProcessOutcome run = RunCtl({"--json", "poll"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    const nlohmann::json& channels = document.at("channels");
    ASSERT_EQ(channels.size(), 8u);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        EXPECT_EQ(channels[i].at("channel"), i + 1);
    }
    EXPECT_EQ(channels[1].at("input"), "ON");
    EXPECT_EQ(channels[1].at("counter"), "1");
    EXPECT_EQ(channels[6].at("input"), "OFF");
    EXPECT_EQ(channels[6].at("counter"), "4711");
    EXPECT_EQ(CommandsSent(), kPollAllCommands + "quit\n");
}

TEST_F(CtlCommandTest, PollCsvHasHeaderAndOneRowPerChannel) {
    const ProcessOutcome run = RunCtl({"--csv", "poll"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "channel,input,counter");
    EXPECT_EQ(lines[2], "2,ON,1");
    EXPECT_EQ(lines[7], "7,OFF,4711");
}

TEST_F(CtlCommandTest, SetSwitchesOutputThenPollsThatChannel) {
    struct Case {
        const char* state;
        bool outputBefore;
        const char* line;
        bool outputAfter;
    };
    constexpr Case kCases[] = {
        {"on", false, "set_output2=1\n", true},
        {"OFF", true, "set_output2=0\n", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.state);
        StartSimulator({});
        Sim().SetInput(2, true);
        Sim().SetCounter(2, 12);
        if (c.outputBefore) {
            ASSERT_EQ(RunCtl({"set", "2", "on"}).exitCode, 0);
            ASSERT_TRUE(Sim().Output(2));
        }
        const ProcessOutcome run = RunCtl({"set", "2", c.state});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "CHANNEL  INPUT  COUNTER\n2        ON     12\n");
        WaitUntilDisconnected();
        EXPECT_EQ(Sim().ConnectionTranscripts().back(),
                  std::string(kPassword) + "\n" + c.line + "get_input2\nget_icnt2\nquit\n");
        EXPECT_EQ(Sim().Output(2), c.outputAfter);
    }
}

TEST_F(CtlCommandTest, ClearResetsCounterAndShowsZeroWithoutAsking) {
    Sim().SetCounter(4, 99);
    const ProcessOutcome run = RunCtl({"--csv", "clear", "4"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "channel,input,counter\n4,,0\n");
    EXPECT_EQ(CommandsSent(), "set_icnt4=0\nquit\n");
    EXPECT_EQ(Sim().Counter(4), 0u);
}

TEST_F(CtlCommandTest, SendPrintsTheRawReply) {
    Sim().SetReply("hello there", "general reply");
    const ProcessOutcome run = RunCtl({"send", "hello there"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "general reply\n");
    EXPECT_EQ(CommandsSent(), "hello there\nquit\n");

    const ProcessOutcome json = RunCtl({"--json", "send", "get_icnt7"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json({{"line", "get_icnt7"}, {"reply", "4711"}}));
}

TEST_F(CtlCommandTest, CounterKeepsCarriageReturnOfCrLfModule) {
    zr715sim::SimulatorOptions options;
    options.crlf = true;
    StartSimulator(options);
    Sim().SetCounter(3, 42);
    const ProcessOutcome run = RunCtl({"--json", "poll"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out).at("channels")[2].at("counter"), "42\r");
}

TEST_F(CtlCommandTest, VerboseTracesEveryLineWithPasswordMasked) {
    const ProcessOutcome run = RunCtl({"--verbose", "clear", "1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "< ZR715 ready\n"
              "> ********\n"
              "< OK\n"
              "> set_icnt1=0\n"
              "< OK\n"
              "> quit\n");
    EXPECT_EQ(run.err.find(kPassword), std::string::npos);
    EXPECT_EQ(run.out.find(kPassword), std::string::npos);
}

TEST_F(CtlCommandTest, ReadsPasswordFromStandardInputWithoutEnvironment) {
    SpawnOptions options = Ctl({"poll"});
    options.environment.clear();
    options.input = std::string(kPassword) + "\nrest is not read\n";
    const ProcessOutcome run = RunProcess(options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CommandsSent(), kPollAllCommands + "quit\n");
}

}  // namespace
