// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/CommandFormat.h"
#include "tests/link/AnsweringModule.h"
#include "tests/link/ConnectedLink.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Command;

// The LF matters: a greeting without a line end is only part of a line, and login would then sit
// out the whole reply limit and the quiet after it.
constexpr const char* kReadyGreeting = "ZR715 ready\n";

struct PasswordCase {
    const char* name;
    std::string password;
};

// Each password gets a fixture of its own, so a fresh link and peer. 300 bytes is more than the
// 255 a received line is cut to, which shows that this cut does not apply to what is sent.
class LoginWire : public ConnectedLink, public ::testing::WithParamInterface<PasswordCase> {};

// The password goes out as typed plus one LF, in full whatever its length, and nothing else.
TEST_P(LoginWire, SendsPasswordLineExactly) {
    const std::string& password = GetParam().password;
    AnsweringModule module(peer, kReadyGreeting, {"OK\n"});
    EXPECT_TRUE(link.LogIn(password));
    // The module must have finished with the peer before the test reads from it below.
    module.Join();
    // Dropped, not closed: after a successful login CloseLink would send "quit\n", and the check
    // for no further bytes would fail.
    link.DropLink();
    EXPECT_EQ(peer.ReadUntilClosed(), "");
    EXPECT_EQ(module.Lines(), std::vector<std::string>{password + "\n"});
}

INSTANTIATE_TEST_SUITE_P(Passwords, LoginWire,
                         ::testing::Values(PasswordCase{"Empty", ""},
                                           PasswordCase{"Plain", "secret"},
                                           PasswordCase{"SixtyTwo", std::string(62, 'p')},
                                           PasswordCase{"Longer", std::string(300, 'q')},
                                           PasswordCase{"HighBytes", "p\xE4ss\xFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first two characters decide: "oK, welcome" passes, while " OK" and "O" do not. "OK\r\n"
// passes although the CR stays in the reply text, so comparing the whole reply with "OK" would be
// too strict.
struct AnswerCase {
    const char* name;
    std::string answer;  // what follows the greeting
    bool accepted;
};

class LoginAnswer : public ConnectedLink, public ::testing::WithParamInterface<AnswerCase> {};

// After the answer, accepted or not, the link has sent the password line and nothing more.
TEST_P(LoginAnswer, AcceptsOnlyOkInAnyCase) {
    const AnswerCase& c = GetParam();
    AnsweringModule module(peer, kReadyGreeting, {c.answer});
    EXPECT_EQ(link.LogIn("pw"), c.accepted);
    // A refused login leaves the connection open; closing it is up to the caller.
    EXPECT_TRUE(link.IsOpen());
    module.Join();
    link.DropLink();
    EXPECT_EQ(peer.ReadUntilClosed(), "");
    EXPECT_EQ(module.Lines(), std::vector<std::string>{"pw\n"});
}

INSTANTIATE_TEST_SUITE_P(Answers, LoginAnswer,
                         ::testing::Values(AnswerCase{"Upper", "OK\n", true},
                                           AnswerCase{"Lower", "ok\n", true},
                                           AnswerCase{"Mixed", "Ok\n", true},
                                           AnswerCase{"MixedWithText", "oK, welcome\n", true},
                                           AnswerCase{"CrLf", "OK\r\n", true},
                                           AnswerCase{"OnlyO", "O\n", false},
                                           AnswerCase{"Empty", "\n", false},
                                           AnswerCase{"Refused", "ERROR password\n", false},
                                           AnswerCase{"LeadingSpace", " OK\n", false},
                                           AnswerCase{"NoAnswer", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a greeting the password still goes out, once the greeting's wait has run out.
TEST_F(ConnectedLink, LoginWithoutGreetingSendsPasswordAfterTheLimit) {
    // LogIn blocks until it has its answer, so the module's side needs a thread of its own.
    std::thread module([this] {
        if (peer.ReadAtLeast(3) == "pw\n") {
            peer.Write("OK\n");
        }
    });
    const auto start = std::chrono::steady_clock::now();
    // EXPECT rather than ASSERT: returning here with the thread still joinable would end the whole
    // process.
    EXPECT_TRUE(link.LogIn("pw"));
    // The greeting's wait is one second; 900ms leaves some slack for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    module.join();
}

struct CommandCase {
    Command command;
    int channel;
    const char* line;
};

constexpr CommandCase kCommandLines[] = {
    {Command::GetInput, 1, "get_input1\n"},      {Command::GetInput, 8, "get_input8\n"},
    {Command::GetCounter, 1, "get_icnt1\n"},     {Command::GetCounter, 8, "get_icnt8\n"},
    {Command::OutputOn, 1, "set_output1=1\n"},   {Command::OutputOn, 8, "set_output8=1\n"},
    {Command::OutputOff, 1, "set_output1=0\n"},  {Command::OutputOff, 8, "set_output8=0\n"},
    {Command::ClearCounter, 1, "set_icnt1=0\n"}, {Command::ClearCounter, 8, "set_icnt8=0\n"},
};

// Channels outside 1 to 8 are written in decimal all the same, whatever their length.
constexpr CommandCase kUnusualChannels[] = {
    {Command::GetInput, 0, "get_input0\n"},
    {Command::OutputOn, -12, "set_output-12=1\n"},
    {Command::ClearCounter, 2147483647, "set_icnt2147483647=0\n"},
    {Command::GetCounter, -2147483647 - 1, "get_icnt-2147483648\n"},
};

// The spans let two tables of different lengths, ten rows and four, go through one loop. The
// extremes of int give the longest numbers, up to a sign and ten digits.
TEST(CommandFormat, FormatsEveryCommandLine) {
    for (const std::span<const CommandCase> cases :
         {std::span<const CommandCase>(kCommandLines),
          std::span<const CommandCase>(kUnusualChannels)}) {
        for (const CommandCase& c : cases) {
            EXPECT_EQ(zr715::FormatCommand(c.command, c.channel), c.line);
        }
    }
}

// The channel a line is about, for the traffic's filter: every command line of a channel 1 to 8
// gives its channel back, and nothing else gives one.
TEST(CommandFormat, CommandChannelReadsBackEveryCommandLine) {
    for (const CommandCase& c : kCommandLines) {
        EXPECT_EQ(zr715::CommandChannel(c.line), c.channel) << c.line;
        // The same line without its LF must give the same channel: "get_input1\n" has 11
        // characters, and the first 10 are passed.
        EXPECT_EQ(
            zr715::CommandChannel(std::string_view(c.line).substr(0, std::strlen(c.line) - 1)),
            c.channel)
            << c.line;
    }
    // Near misses, mostly wrong in one place: channels 0 and 9 are out of range, "01" and "+1" are
    // numbers a lenient parser would take, 2 is no output state, and a counter can only be set to
    // 0. One LF at the end is allowed, two are not.
    for (const char* line :
         {"get_input0", "get_input9", "get_input01", "get_input+1", "get_input", "get_input1 ",
          "set_output1=2", "set_icnt1=1", "quit", "OK", "1", "get_input1\n\n", "xget_icnt1"}) {
        EXPECT_EQ(zr715::CommandChannel(line), std::nullopt) << line;
    }
}

// Each command is one line with a single LF; "quit\n" ends it all once logged in, and the link
// does not wait for anything after it.
TEST_F(ConnectedLink, CommandLinesAndQuitGoOutExactly) {
    std::string expected = "pw\n";
    // One answer for the password and one for each of the ten commands, 11 in all; the first is
    // then replaced by the "OK" that login needs.
    std::vector<std::string> answers(std::size(kCommandLines) + 1, "0\n");
    answers.front() = "OK\n";
    AnsweringModule module(peer, kReadyGreeting, answers);
    ASSERT_TRUE(link.LogIn("pw"));
    for (const CommandCase& c : kCommandLines) {
        link.SendCommand(c.command, c.channel);
        // Reading the reply before the next command keeps to one exchange at a time. The text
        // comes back without its LF.
        EXPECT_STREQ(link.ReadReply(), "0");
        expected += c.line;
    }
    module.Join();
    const auto start = std::chrono::steady_clock::now();
    link.CloseLink();
    // Nobody answers the quit line, so a close that waited for a reply would run to the limit and
    // fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kPrompt);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(peer.ReadUntilClosed(), "quit\n");
    std::string read;
    for (const std::string& line : module.Lines()) {
        read += line;
    }
    EXPECT_EQ(read, expected);
}

TEST_F(ConnectedLink, TraceSeesEveryLineWithThePasswordMarked) {
    using Kind = zr715::Session::TraceKind;
    std::vector<std::pair<Kind, std::string>> seen;
    // Set before login, or the greeting and the password would be missed. The pair keeps its own
    // copy of the line.
    link.SetTrace([&seen](Kind kind, std::string_view line) { seen.emplace_back(kind, line); });
    AnsweringModule module(peer, kReadyGreeting, {"OK\n", "1\n"});

    ASSERT_TRUE(link.LogIn("secret"));
    link.SendCommand(Command::GetInput, 4);
    // The text is not needed, but waiting for it puts the reply into the trace ahead of the quit
    // line.
    link.ReadReply();
    link.CloseLink();

    // Lines are traced without their LF, in wire order. The password arrives in clear text and
    // just its kind tells it apart, so whoever shows or stores the trace has to mask SentSecret
    // lines.
    const std::vector<std::pair<Kind, std::string>> expected{
        {Kind::Received, "ZR715 ready"}, {Kind::SentSecret, "secret"}, {Kind::Received, "OK"},
        {Kind::Sent, "get_input4"},      {Kind::Received, "1"},        {Kind::Sent, "quit"},
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace linktest
