#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <sstream>

#include "ctl/CommandLine.h"
#include "ctl/ExitCode.h"
#include "ctl/ReadingFormat.h"
#include "ctl/Timestamp.h"

namespace {

using namespace std::chrono;
using zr715ctl::ChannelReading;
using zr715ctl::OutputFormat;

TEST(CtlTimestampTest, IsIso8601UtcWithMilliseconds) {
    struct Case {
        system_clock::time_point when;
        const char* text;
    };
    const Case kCases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {sys_days{2026y / December / 15} + 18h + 40min + 2s + 123ms, "2026-12-15T18:40:02.123Z"},
        {sys_days{2024y / February / 29} + 23h + 59min + 59s + 999ms + 999us,
         "2024-02-29T23:59:59.999Z"},
        {sys_days{1969y / December / 31} + 23h + 59min + 59s + 500ms, "1969-12-31T23:59:59.500Z"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715ctl::IsoUtcTimestamp(c.when), c.text);
    }
}

TEST(CtlFormatTest, CsvQuotesCountersThatWouldBreakTheRow) {
    const std::array<ChannelReading, 3> readings = {ChannelReading{1, true, "42\r"},
                                                    ChannelReading{2, false, "1,5"},
                                                    ChannelReading{3, std::nullopt, "say \"hi\""}};
    EXPECT_EQ(zr715ctl::FormatReadings(readings, OutputFormat::Csv),
              "channel,input,counter\n1,ON,\"42\r\"\n2,OFF,\"1,5\"\n3,,\"say \"\"hi\"\"\"\n");
}

TEST(CtlFormatTest, JsonSurvivesRepliesThatAreNotUtf8) {
    const std::array<ChannelReading, 1> readings = {ChannelReading{8, false,
                                                                   "\xff\xfe"
                                                                   "7"}};
    std::string text;
    ASSERT_NO_THROW(text = zr715ctl::FormatReadings(readings, OutputFormat::Json));
    EXPECT_EQ(nlohmann::json::parse(text).at("channels")[0].at("counter"),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "7");
    ASSERT_NO_THROW(text = zr715ctl::FormatWatchLine("t", readings, OutputFormat::Json));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

zr715ctl::ParseOutcome Parse(const std::vector<const char*>& arguments, std::string* errors) {
    std::vector<const char*> argv = {"zr715ctl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::ostringstream out, err;
    zr715ctl::ParseOutcome parsed =
        zr715ctl::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    *errors = err.str();
    return parsed;
}

TEST(CtlCommandLineTest, ParsesCommandsWithTheirOptions) {
    using zr715ctl::Action;
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        int channel;
        bool outputOn;
        milliseconds interval;
        unsigned port;
    };
    const Case kCases[] = {
        {{"--address", "127.0.0.1", "poll"}, Action::Poll, 0, false, 1000ms, 6000},
        {{"watch", "--address", "127.0.0.1", "--interval", "0.25", "--port", "6001"},
         Action::Watch,
         0,
         false,
         250ms,
         6001},
        {{"--address", "127.0.0.1", "watch", "--interval", "0"},
         Action::Watch,
         0,
         false,
         0ms,
         6000},
        {{"--address", "127.0.0.1", "set", "8", "OFF"}, Action::SetOutput, 8, false, 1000ms, 6000},
        {{"--address", "127.0.0.1", "set", "1", "On"}, Action::SetOutput, 1, true, 1000ms, 6000},
        {{"--address", "127.0.0.1", "clear", "3"}, Action::ClearCounter, 3, false, 1000ms, 6000},
    };
    for (const Case& c : kCases) {
        std::string errors;
        const zr715ctl::ParseOutcome parsed = Parse(c.arguments, &errors);
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " + errors);
        ASSERT_TRUE(parsed.options.has_value());
        EXPECT_EQ(parsed.options->action, c.action);
        EXPECT_EQ(parsed.options->channel, c.channel);
        EXPECT_EQ(parsed.options->outputOn, c.outputOn);
        EXPECT_EQ(parsed.options->interval, c.interval);
        EXPECT_EQ(parsed.options->port, c.port);
    }
}

TEST(CtlCommandLineTest, RefusesBadArgumentsWithTheirExitCode) {
    const std::vector<const char*> kCases[] = {
        {"--address", "127.0.0.1", "--port", "65536", "poll"},
        {"--address", "127.0.0.1", "set", "one", "on"},
        {"--address", "127.0.0.1", "clear"},
        {"--address", "127.0.0.1", "send"},
        {"--address", "127.0.0.1", "poll", "clear", "1"},
        {"--address", "256.0.0.1", "poll"},
    };
    for (const std::vector<const char*>& arguments : kCases) {
        std::string errors;
        const zr715ctl::ParseOutcome parsed = Parse(arguments, &errors);
        SCOPED_TRACE(::testing::PrintToString(arguments));
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitCode, zr715ctl::kExitBadArguments);
        EXPECT_NE(errors, "");
    }
}

TEST(CtlCommandLineTest, HelpDocumentsCommandsPasswordAndExitCodes) {
    const char* argv[] = {"zr715ctl", "--help"};
    std::ostringstream out, err;
    const zr715ctl::ParseOutcome parsed = zr715ctl::ParseCommandLine(2, argv, out, err);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_FALSE(parsed.options.has_value());
    for (const char* text :
         {"poll", "watch", "set", "clear", "send", "--verbose", "--json", "--csv", "ZR715_PASSWORD",
          "2  bad arguments", "3  cannot connect", "4  login refused", "5  connection lost"}) {
        EXPECT_NE(out.str().find(text), std::string::npos) << text;
    }
}

}  // namespace
