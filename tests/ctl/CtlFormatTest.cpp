// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <sstream>

#include "ctl/ArgumentText.h"
#include "ctl/CommandLine.h"
#include "ctl/ExitCode.h"
#include "ctl/ReadingFormat.h"
#include "link/ChannelReading.h"

namespace {

using namespace std::chrono;
using zr715::ChannelReading;
using zr715ctl::LinkStatus;
using zr715ctl::OutputFormat;

// A channel as the module's texts give it; a counter text that is a decimal integer has its value.
ChannelReading Reading(int channel, std::optional<bool> input, std::optional<std::string> counter) {
    // An absent counter text skips CounterOf and stays std::nullopt, which stands for no answer.
    // Text that is no decimal integer, such as "1,5", is still passed as an arrived reply, so its
    // characters reach the output.
    return {channel, input,
            counter ? zr715::CounterOf({zr715::Reply::Status::Arrived, *counter}) : std::nullopt};
}

// Runs the same readings through each format, so that a rule of one format, such as CSV quoting,
// is seen not to leak into another.
TEST(CtlFormatTest, RecordsAreTypedAndUnknownIsEmpty) {
    // Each reading covers one case: a plain integer, text holding the CSV separator, nothing
    // known, text that a spreadsheet would take for a formula, and terminal control bytes.
    const std::array<ChannelReading, 5> readings = {
        Reading(1, true, "111"), Reading(2, false, "1,5"), Reading(3, std::nullopt, std::nullopt),
        Reading(4, false, "=1+2"), Reading(5, true, "\x1b[2J\x07")};
    const std::string time = "2026-12-15T18:40:02.123Z";
    // CSV writes the input as 1 or 0 and leaves unknown values empty. The comma in 1,5 forces
    // quotes, or the row would gain a column; =1+2 gets a leading apostrophe; control bytes become
    // visible text, so ESC appears as the four characters \x1b.
    EXPECT_EQ(zr715ctl::FormatRecords(time, LinkStatus::Online, readings, OutputFormat::Csv),
              "2026-12-15T18:40:02.123Z,online,1,1,111\n"
              "2026-12-15T18:40:02.123Z,online,2,0,\"1,5\"\n"
              "2026-12-15T18:40:02.123Z,online,3,,\n"
              "2026-12-15T18:40:02.123Z,online,4,0,'=1+2\n"
              "2026-12-15T18:40:02.123Z,online,5,1,\\x1b[2J\\x07\n");
    // In JSON the counter's type follows its content: 111 is a bare number, while "1,5" stays a
    // string and an unknown value is null. The apostrophe of the CSV form must not appear here,
    // since it would change the data.
    EXPECT_EQ(zr715ctl::FormatRecords(time, LinkStatus::Online, readings, OutputFormat::Json),
              R"({"time":"2026-12-15T18:40:02.123Z","status":"online","channel":1,"input":true,)"
              R"("counter":111})"
              "\n"
              R"({"time":"2026-12-15T18:40:02.123Z","status":"online","channel":2,"input":false,)"
              R"("counter":"1,5"})"
              "\n"
              R"({"time":"2026-12-15T18:40:02.123Z","status":"online","channel":3,"input":null,)"
              R"("counter":null})"
              "\n"
              R"({"time":"2026-12-15T18:40:02.123Z","status":"online","channel":4,"input":false,)"
              R"("counter":"=1+2"})"
              "\n"
              R"({"time":"2026-12-15T18:40:02.123Z","status":"online","channel":5,"input":true,)"
              R"("counter":"\u001b[2J\u0007"})"
              "\n");
    // The watch line puts all channels on one line as channel=input:counter, with a dash for each
    // unknown half. It needs neither quotes nor the apostrophe, but control bytes are still
    // escaped, as they would otherwise act on the terminal.
    EXPECT_EQ(zr715ctl::FormatWatchLine(time, LinkStatus::Online, readings),
              "2026-12-15T18:40:02.123Z 1=ON:111 2=OFF:1,5 3=-:- 4=OFF:=1+2 5=ON:\\x1b[2J\\x07\n");
    // Offline replaces the whole channel list with one word, although the readings are still
    // passed in.
    EXPECT_EQ(zr715ctl::FormatWatchLine(time, LinkStatus::Offline, zr715ctl::OfflineReadings()),
              "2026-12-15T18:40:02.123Z offline\n");
    const std::string offline = zr715ctl::FormatRecords(
        time, LinkStatus::Offline, zr715ctl::OfflineReadings(), OutputFormat::Csv);
    EXPECT_EQ(offline.substr(0, offline.find('\n')), "2026-12-15T18:40:02.123Z,offline,1,,");
    // Eight line ends mean one row per channel and no header: FormatRecords leaves the header out,
    // or there would be nine.
    EXPECT_EQ(std::count(offline.begin(), offline.end(), '\n'), 8);
}

TEST(CtlFormatTest, JsonSurvivesRepliesThatAreNotUtf8) {
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The literal is split before the 7
    // because a hex escape takes every hex digit that follows it, so "\xfe7" would be read as one
    // escape.
    const std::array<ChannelReading, 1> readings = {Reading(8, false,
                                                            "\xff\xfe"
                                                            "7")};
    std::string text;
    // By default nlohmann::json throws when it serializes a string that is not UTF-8, so one
    // garbled reply could otherwise end the output.
    ASSERT_NO_THROW(
        text = zr715ctl::FormatRecords("t", LinkStatus::Online, readings, OutputFormat::Json));
    // Each bad byte turns into one U+FFFD, the three bytes EF BF BD, and the valid 7 after them is
    // kept.
    EXPECT_EQ(nlohmann::json::parse(text).at("counter"),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "7");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// Both readers take the whole text or nothing: signs, spaces, exponents and hex are refused. They
// differ on "010", which is no integer but is 10 seconds, and on fractions, where ".5" passes and
// "5." does not.
TEST(CtlArgumentTest, NumbersAreReadStrictlyInDecimal) {
    struct Case {
        const char* text;
        // std::nullopt means the text must be refused. The 19-digit row would fit in 64 bits, so
        // the accepted range is narrower than the type.
        std::optional<std::uint64_t> integer;
        std::optional<double> seconds;
    };
    const Case kCases[] = {
        {"0", 0, 0.0},
        {"8", 8, 8.0},
        {"6000", 6000, 6000.0},
        {"010", std::nullopt, 10.0},
        {"0x8", std::nullopt, std::nullopt},
        {"+8", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {" 8", std::nullopt, std::nullopt},
        {"8 ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"0.25", std::nullopt, 0.25},
        {".5", std::nullopt, 0.5},
        {"5.", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"1234567890123456789", std::nullopt, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zr715ctl::StrictDecimal(c.text), c.integer);
        // Comparing doubles exactly works here because every expected value, such as 0.25 or 6000,
        // has an exact binary form.
        EXPECT_EQ(zr715ctl::DecimalSeconds(c.text), c.seconds);
    }
}

// Puts the program name in front as argv[0] and hands back the error text through `errors`, which
// must not be null. What the parser writes to its normal output is dropped.
zr715ctl::ParseOutcome Parse(const std::vector<const char*>& arguments, std::string* errors) {
    std::vector<const char*> argv = {"zr715ctl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::ostringstream out, err;
    zr715ctl::ParseOutcome parsed =
        zr715ctl::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    *errors = err.str();
    return parsed;
}

// The rows place options before and after the command and mix the case of on and off. Fields a row
// does not set show the defaults: 1000 ms interval, port 6000, 1000 ms timeout and no failure
// limit given as 0.
TEST(CtlCommandLineTest, ParsesCommandsWithTheirOptions) {
    using zr715ctl::Action;
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        int channel;
        bool outputOn;
        // --interval is given in seconds, so "0.25" becomes 250 ms. 0.29 has no exact double form;
        // its row guards against losing a millisecond to 289.
        milliseconds interval;
        unsigned port;
        // Unlike the interval, --timeout is given in milliseconds: "2500" is 2500 ms.
        milliseconds timeout;
        std::string outputPath;
        int maxFailures;
    };
    const Case kCases[] = {
        {{"--address", "127.0.0.1", "poll"}, Action::Poll, 0, false, 1000ms, 6000, 1000ms, "", 0},
        {{"watch", "--address", "127.0.0.1", "--interval", "0.25", "--port", "6001"},
         Action::Watch,
         0,
         false,
         250ms,
         6001,
         1000ms,
         "",
         0},
        {{"--address", "localhost", "--timeout", "2500", "watch", "--interval", "0", "--output",
          "/var/log/zr715/a.csv", "--max-failures", "5"},
         Action::Watch,
         0,
         false,
         0ms,
         6000,
         2500ms,
         "/var/log/zr715/a.csv",
         5},
        {{"--address", "127.0.0.1", "watch", "--interval", "0.29"},
         Action::Watch,
         0,
         false,
         290ms,
         6000,
         1000ms,
         "",
         0},
        {{"--address", "127.0.0.1", "set", "8", "OFF"},
         Action::SetOutput,
         8,
         false,
         1000ms,
         6000,
         1000ms,
         "",
         0},
        {{"--address", "127.0.0.1", "set", "1", "On"},
         Action::SetOutput,
         1,
         true,
         1000ms,
         6000,
         1000ms,
         "",
         0},
        {{"--address", "127.0.0.1", "clear", "3"},
         Action::ClearCounter,
         3,
         false,
         1000ms,
         6000,
         1000ms,
         "",
         0},
    };
    for (const Case& c : kCases) {
        std::string errors;
        const zr715ctl::ParseOutcome parsed = Parse(c.arguments, &errors);
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " + errors);
        // Has to be an ASSERT, since the checks below dereference the options.
        ASSERT_TRUE(parsed.options.has_value());
        EXPECT_EQ(parsed.options->action, c.action);
        EXPECT_EQ(parsed.options->channel, c.channel);
        EXPECT_EQ(parsed.options->outputOn, c.outputOn);
        EXPECT_EQ(parsed.options->interval, c.interval);
        EXPECT_EQ(parsed.options->port, c.port);
        EXPECT_EQ(parsed.options->replyLimit, c.timeout);
        EXPECT_EQ(parsed.options->outputPath, c.outputPath);
        EXPECT_EQ(parsed.options->maxFailures, c.maxFailures);
    }
}

// Each row has one fault: a port one above the highest, 65535; a channel in words; a missing
// channel; send with nothing to send; two commands; and an address part above 255.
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

// Help yields exit code 0 but no options, so missing options alone do not mean that parsing
// failed; a caller has to go by exitCode.
TEST(CtlCommandLineTest, HelpDocumentsCommandsPasswordAndExitCodes) {
    const char* argv[] = {"zr715ctl", "--help"};
    std::ostringstream out, err;
    const zr715ctl::ParseOutcome parsed = zr715ctl::ParseCommandLine(2, argv, out, err);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_FALSE(parsed.options.has_value());
    // The exit code entries include the number and the two spaces after it, so renumbering a code
    // or changing the table's layout fails here too.
    for (const char* text :
         {"poll", "watch", "set", "clear", "send", "--verbose", "--json", "--csv", "ZR715_PASSWORD",
          "--timeout", "2  bad arguments", "3  cannot connect", "4  login refused",
          "5  connection lost", "6  no usable password", "7  a reply",
          "8  the module answered set or clear with ERROR", "9  cannot write"}) {
        EXPECT_NE(out.str().find(text), std::string::npos) << text;
    }
}

}  // namespace
