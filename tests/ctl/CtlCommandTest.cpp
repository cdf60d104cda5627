// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include <regex>

#include "CtlFixture.h"

namespace {

// Runs the real zr715ctl as a child process against a simulated module and checks both ends of the
// exchange: what the program prints and returns, and which lines reach the module. SetUp starts
// and seeds the simulator; a test adds its own state or canned replies, runs the program and reads
// the results. Transcripts are whole only after the disconnect, so a wait for it, direct or inside
// CommandsSent(), comes before each transcript check.
const std::regex kTimePattern(kTime);

// Input before counter for each channel, channels ascending. Tests compare the whole text, so a
// dropped, repeated or reordered query fails them; they append the closing quit line themselves.
const std::string kPollAllCommands =
    "get_input1\nget_icnt1\nget_input2\nget_icnt2\nget_input3\nget_icnt3\nget_input4\n"
    "get_icnt4\nget_input5\nget_icnt5\nget_input6\nget_icnt6\nget_input7\nget_icnt7\n"
    "get_input8\nget_icnt8\n";

class CtlCommandTest : public CtlFixture {
  protected:
    void SetUp() override {
        // Must come first: it starts the simulator that the next lines write to.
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

TEST_F(CtlCommandTest, PollRecordsAreTypedInJsonAndCsv) {
    const ProcessOutcome json = RunCtl({"--json", "poll"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 8u);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(objects[i]);
        EXPECT_EQ(record.size(), 5u) << objects[i];
        EXPECT_TRUE(std::regex_match(record.at("time").get<std::string>(), kTimePattern));
        // One poll has one time stamp: each record repeats that of the first, although the
        // channels are asked one after another.
        EXPECT_EQ(record.at("time"), nlohmann::json::parse(objects[0]).at("time"));
        EXPECT_EQ(record.at("status"), "online");
        EXPECT_EQ(record.at("channel"), i + 1);
        EXPECT_TRUE(record.at("input").is_boolean());
        EXPECT_TRUE(record.at("counter").is_number_unsigned());
    }
    EXPECT_EQ(nlohmann::json::parse(objects[1]).at("input"), true);
    EXPECT_EQ(nlohmann::json::parse(objects[1]).at("counter"), 1);
    EXPECT_EQ(nlohmann::json::parse(objects[6]).at("input"), false);
    EXPECT_EQ(nlohmann::json::parse(objects[6]).at("counter"), 4711);

    const ProcessOutcome csv = RunCtl({"--csv", "poll"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::vector<std::string> rows = Lines(csv.out);
    // A header and eight channels, so rows[n] is channel n, while the JSON objects above have
    // channel n at index n - 1. CSV writes the input as 1 or 0, not as a boolean.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "time,status,channel,input,counter");
    EXPECT_TRUE(std::regex_match(rows[2], std::regex(kTime + ",online,2,1,1"))) << rows[2];
    EXPECT_TRUE(std::regex_match(rows[7], std::regex(kTime + ",online,7,0,4711"))) << rows[7];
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
        // After SetInput, because a rising edge counts: the other way round the counter would read
        // 13 instead of 12.
        Sim().SetCounter(2, 12);
        if (c.outputBefore) {
            ASSERT_EQ(RunCtl({"set", "2", "on"}).exitCode, 0);
            ASSERT_TRUE(Sim().Output(2));
        }
        const ProcessOutcome run = RunCtl({"set", "2", c.state});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "CHANNEL  INPUT  COUNTER\n2        ON     12\n");
        WaitUntilDisconnected();
        // The last connection alone, since the OFF case made an earlier one to switch the output
        // on. The set line goes first, so the values shown were read after the switch.
        EXPECT_EQ(Sim().ConnectionTranscripts().back(),
                  std::string(kPassword) + "\n" + c.line + "get_input2\nget_icnt2\nquit\n");
        EXPECT_EQ(Sim().Output(2), c.outputAfter);
    }
}

TEST_F(CtlCommandTest, ClearResetsCounterAndShowsZeroWithoutAsking) {
    Sim().SetCounter(4, 99);
    const ProcessOutcome run = RunCtl({"--csv", "clear", "4"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The input field is empty because clear does not ask for it; the 0 follows from the accepted
    // command, with no get_icnt4 sent.
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex("time,status,channel,input,counter\n" + kTime + ",online,4,,0\n")))
        << run.out;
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
    // The reply stays the string "4711" here, whereas poll turns the same digits into a number.
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json({{"line", "get_icnt7"}, {"reply", "4711"}}));
}

TEST_F(CtlCommandTest, CrLfModuleShowsNoCarriageReturn) {
    zr715sim::SimulatorOptions options;
    options.crlf = true;
    StartSimulator(options);
    Sim().SetCounter(3, 42);
    // The --verbose run covers the table, which is what standard output holds when no format is
    // chosen.
    for (const char* format : {"--json", "--csv", "--verbose"}) {
        SCOPED_TRACE(format);
        const ProcessOutcome run = RunCtl({format, "poll"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.find('\r'), std::string::npos);
        EXPECT_NE(run.out.find("42"), std::string::npos) << run.out;
    }
    const ProcessOutcome json = RunCtl({"--json", "poll"});
    EXPECT_EQ(nlohmann::json::parse(Lines(json.out)[2]).at("counter"), 42);
}

// What the module says is data: it cannot drive the terminal, nor run as a spreadsheet formula.
TEST_F(CtlCommandTest, ModuleTextIsShownSafely) {
    // Terminal sequences that would set the window title and clear the screen if printed raw.
    Sim().SetReply("get_icnt3", "\x1b]0;owned\x07\x1b[2J");
    Sim().SetReply("get_icnt4", "=HYPERLINK(\"x\")");
    Sim().SetReply("get_icnt5", "-12");
    const ProcessOutcome table = RunCtl({"--verbose", "poll"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(table.err.find('\x1b'), std::string::npos);
    EXPECT_NE(table.out.find("3        OFF    \\x1b]0;owned\\x07\\x1b[2J\n"), std::string::npos)
        << table.out;
    EXPECT_NE(table.err.find("< \\x1b]0;owned"), std::string::npos) << table.err;

    const ProcessOutcome csv = RunCtl({"--csv", "poll"});
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 9u);
    // The leading apostrophe makes a spreadsheet take the cell as text; the field is then quoted
    // and its inner quotes doubled, as CSV requires.
    EXPECT_TRUE(rows[4].ends_with(",4,0,\"'=HYPERLINK(\"\"x\"\")\"")) << rows[4];
    // A plain negative number gets no apostrophe, although it too starts with a character that can
    // open a formula.
    EXPECT_TRUE(rows[5].ends_with(",5,0,-12")) << rows[5];

    const ProcessOutcome json = RunCtl({"--json", "poll"});
    // JSON needs no apostrophe, and a counter that is not an unsigned number, even -12, is passed
    // on as a string.
    EXPECT_EQ(nlohmann::json::parse(Lines(json.out)[3]).at("counter"), "=HYPERLINK(\"x\")");
    EXPECT_EQ(nlohmann::json::parse(Lines(json.out)[4]).at("counter"), "-12");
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

TEST_F(CtlCommandTest, TakesAHostName) {
    SpawnOptions options = Ctl({"clear", "1"});
    options.arguments[2] = "localhost";
    const ProcessOutcome run = RunProcess(options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CommandsSent(), "set_icnt1=0\nquit\n");
}

TEST_F(CtlCommandTest, ReadsPasswordFromStandardInputWithoutEnvironment) {
    SpawnOptions options = Ctl({"poll"});
    options.environment.clear();
    // The first line is the password; had the second been sent too, CommandsSent() would show it.
    options.input = std::string(kPassword) + "\nrest is not read\n";
    const ProcessOutcome run = RunProcess(options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CommandsSent(), kPollAllCommands + "quit\n");
}

}  // namespace
