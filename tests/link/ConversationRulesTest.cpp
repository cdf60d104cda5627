// SPDX-License-Identifier: MIT
// The rules that keep the conversation in step, tried against modules that misbehave as real ones
// do, on a clock the test owns. Each case says which exchange gets which line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Session.h"
#include "tests/link/ScriptedModule.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Operation;
using zr715::ReplyCheck;
using Lines = std::vector<std::string>;

constexpr auto kLimit = 1000ms;
constexpr auto kAnswerTime = 120ms;

const std::vector<Answer> kGreeting{{0ms, "ZR715\n"}};

// "> get_input<n>", "< ...", "> get_icnt<n>", "< ..." for channels first to last, each in step.
Lines InStep(int first, int last) {
    Lines lines;
    for (int channel = first; channel <= last; ++channel) {
        for (const std::string command : {"get_input", "get_icnt"}) {
            const std::string line = command + std::to_string(channel);
            lines.push_back("> " + line);
            lines.push_back("< " + ReadingFor(line));
        }
    }
    return lines;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const Lines kLogin{"< ZR715", "> pw", "< OK"};

// Answers every line after kAnswerTime with its reading, except where `exception` says otherwise
// (it returns nullopt to answer as usual).
ModuleScript Module(
    std::function<std::optional<std::vector<Answer>>(std::string_view, int)> exception = nullptr) {
    return [exception](std::string_view line, int index) -> std::vector<Answer> {
        if (exception) {
            if (auto answers = exception(line, index)) {
                return *answers;
            }
        }
        return {{kAnswerTime, (index == 0 ? std::string("OK") : ReadingFor(line)) + "\n"}};
    };
}

class ConversationRules : public ::testing::Test {
  protected:
    // Logs in with the password "pw", then runs `operations`; once everything has run and
    // nothing more comes, `later`.
    Lines Run(ReplyCheck check, ModuleScript script, std::vector<Operation> operations,
              std::vector<Answer> greeting = kGreeting, std::vector<Operation> later = {}) {
        zr715::Session session({kLimit, check, false});
        ScriptedModule module(session, std::move(script), std::move(greeting));
        session.Push(Operation::LogIn("pw"), module.Now());
        for (Operation& operation : operations) {
            session.Push(std::move(operation), module.Now());
        }
        module.Run();
        for (Operation& operation : later) {
            session.Push(std::move(operation), module.Now());
        }
        module.Run();
        elapsed = module.Elapsed();
        loggedIn = session.LoggedIn();
        return module.Transcript();
    }

    std::chrono::milliseconds elapsed{};
    bool loggedIn = false;
};

// One lost reply costs its exchange and one quiet limit; every later exchange gets its own line.
TEST_F(ConversationRules, LostReplyCostsOnlyItsExchange) {
    const ModuleScript loseFirstCounter5 = Module(
        [lost = false](std::string_view line, int) mutable -> std::optional<std::vector<Answer>> {
            if (line == "get_icnt5" && !lost) {
                lost = true;
                return std::vector<Answer>{};
            }
            return std::nullopt;
        });
    for (const ReplyCheck check : {ReplyCheck::AsSent, ReplyCheck::Shape}) {
        const Lines transcript =
            Run(check, loseFirstCounter5, {Operation::FullPoll(), Operation::FullPoll()});
        EXPECT_EQ(transcript, Join({kLogin,
                                    InStep(1, 4),
                                    {"> get_input5", "< 1", "> get_icnt5", "< (missing)"},
                                    InStep(6, 8),
                                    InStep(1, 8)}));
        // 32 answers, and the lost one's limit and quiet.
        EXPECT_EQ(elapsed, 32 * kAnswerTime + 2 * kLimit);
    }
}

struct LateCase {
    const char* name;
    std::chrono::milliseconds lateBy;
    Lines transcript;
};

class LateReply : public ConversationRules, public ::testing::WithParamInterface<LateCase> {};

// get_icnt5's answer comes late; everything else comes in 120 ms. Up to twice the limit late, it
// is dropped. Later than that it lands on whatever exchange then awaits an answer (nothing can
// tell it apart): at 2.5 s that is get_input8, whose shape check throws it out, so that the
// quiet limit drops get_input8's own answer and get_icnt8 is back in step.
TEST_P(LateReply, IsDroppedUpToTwiceTheLimit) {
    const LateCase& c = GetParam();
    const ModuleScript script =
        Module([&c](std::string_view line, int) -> std::optional<std::vector<Answer>> {
            if (line == "get_icnt5") {
                return std::vector<Answer>{{c.lateBy, "555\n"}};
            }
            return std::nullopt;
        });
    EXPECT_EQ(Run(ReplyCheck::Shape, script, {Operation::FullPoll()}),
              Join({kLogin, InStep(1, 4), c.transcript}));
}

INSTANTIATE_TEST_SUITE_P(
    Delays, LateReply,
    ::testing::Values(
        LateCase{"By1200ms", 1200ms,
                 Join({{"> get_input5", "< 1", "> get_icnt5", "< (missing)"}, InStep(6, 8)})},
        LateCase{"By1900ms", 1900ms,
                 Join({{"> get_input5", "< 1", "> get_icnt5", "< (missing)"}, InStep(6, 8)})},
        LateCase{"By2500ms", 2500ms,
                 Join({{"> get_input5", "< 1", "> get_icnt5", "< (missing)"},
                       InStep(6, 7),
                       {"> get_input8", "< (unfit) 555", "> get_icnt8", "< 888"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A counter sends "12" and its line end late or never: no reading, and its rest never lands on a
// later exchange. A line end that never comes on its own comes with the next answer, which then
// cannot be told from the rest of the cut line: that one exchange is lost to it, no more.
TEST_F(ConversationRules, ReplyCutOffIsMissingAndItsRestNeverLandsOnALaterExchange) {
    struct Case {
        std::chrono::milliseconds restAfter;  // 0: never
        Lines channel3;
    };
    const Case kCases[] = {
        {0ms, {"> get_input3", "< (missing)", "> get_icnt3", "< 333"}},
        {1500ms, InStep(3, 3)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.restAfter.count());
        const ModuleScript script =
            Module([&c](std::string_view line, int) -> std::optional<std::vector<Answer>> {
                if (line != "get_icnt2") {
                    return std::nullopt;
                }
                std::vector<Answer> answers{{kAnswerTime, "12"}};
                if (c.restAfter > 0ms) {
                    answers.push_back({c.restAfter, "3\n"});
                }
                return answers;
            });
        for (const ReplyCheck check : {ReplyCheck::AsSent, ReplyCheck::Shape}) {
            EXPECT_EQ(Run(check, script, {Operation::FullPoll()}),
                      Join({kLogin,
                            InStep(1, 1),
                            {"> get_input2", "< 0", "> get_icnt2", "< (missing) 12"},
                            c.channel3,
                            InStep(4, 8)}));
        }
    }
}

struct GreetingCase {
    const char* name;
    std::vector<Answer> greeting;
    std::chrono::milliseconds passwordAnsweredAfter;
    Lines transcript;
    bool loggedIn;
    std::chrono::milliseconds took;
};

class Greeting : public ConversationRules, public ::testing::WithParamInterface<GreetingCase> {};

TEST_P(Greeting, NeverSwallowsTheAnswerToThePassword) {
    const GreetingCase& c = GetParam();
    const ModuleScript script = Module([&c](std::string_view, int index) {
        return index == 0 ? std::optional(std::vector<Answer>{{c.passwordAnsweredAfter, "OK\n"}})
                          : std::nullopt;
    });
    EXPECT_EQ(Run(ReplyCheck::Shape, script, {}, c.greeting), c.transcript);
    EXPECT_EQ(loggedIn, c.loggedIn);
    EXPECT_EQ(elapsed, c.took);
}

INSTANTIATE_TEST_SUITE_P(
    Greetings, Greeting,
    ::testing::Values(
        GreetingCase{"OneLine", kGreeting, kAnswerTime, kLogin, true, kAnswerTime},
        // The second line came before the password went out: nothing asked for it.
        GreetingCase{
            "TwoLinesAtOnce", {{0ms, "ZR715\nWelcome\n"}}, kAnswerTime, kLogin, true, kAnswerTime},
        // The password goes out once the greeting's limit has run out.
        GreetingCase{
            "None", {}, kAnswerTime, {"< (missing)", "> pw", "< OK"}, true, kLimit + kAnswerTime},
        // A prompt is part of a line: the quiet limit keeps it from swallowing the answer.
        GreetingCase{"PromptWithoutLineEnd",
                     {{0ms, "Password: "}},
                     kAnswerTime,
                     {"< (missing) Password: ", "> pw", "< OK"},
                     true,
                     2 * kLimit + kAnswerTime},
        // A greeting later than its limit cannot be told from the answer to the password: the
        // refusal quotes it, so that the user sees what it was.
        GreetingCase{"LaterThanItsLimit",
                     {{1200ms, "ZR715\n"}},
                     300ms,
                     {"< (missing)", "> pw", "< ZR715"},
                     false,
                     1300ms}),
    [](const auto& info) { return std::string(info.param.name); });

// Every reply missing: each exchange costs its limit and the quiet limit after it.
TEST_F(ConversationRules, SilentModuleMissesEveryReply) {
    const ModuleScript silent = Module([](std::string_view, int index) {
        return index == 0 ? std::nullopt : std::optional(std::vector<Answer>{});
    });
    Lines expected = kLogin;
    for (int channel = 1; channel <= 8; ++channel) {
        for (const std::string command : {"get_input", "get_icnt"}) {
            expected.push_back("> " + command + std::to_string(channel));
            expected.push_back("< (missing)");
        }
    }
    EXPECT_EQ(Run(ReplyCheck::Shape, silent, {Operation::FullPoll()}), expected);
    EXPECT_EQ(elapsed, kAnswerTime + 16 * 2 * kLimit);
}

TEST_F(ConversationRules, ReplyDribbledByteByByteWithinTheLimitArrivesWhole) {
    const ModuleScript dribble = Module([](std::string_view line, int index) {
        std::vector<Answer> bytes;
        const std::string reply = (index == 0 ? std::string("OK") : ReadingFor(line)) + "\n";
        for (std::size_t i = 0; i < reply.size(); ++i) {
            bytes.push_back({std::chrono::milliseconds(200 * (i + 1)), reply.substr(i, 1)});
        }
        return std::optional(bytes);
    });
    EXPECT_EQ(Run(ReplyCheck::Shape, dribble, {Operation::ReadChannel(3)}),
              Join({kLogin, InStep(3, 3)}));
}

// One line too many after the login. Read as sent, every exchange gets the answer of the one
// before for as long as exchanges follow one another; once they pause, the last answer lands on
// nothing and the next poll is in step. The shape check throws the extra line out at once, and
// the quiet limit puts the module back in step.
TEST_F(ConversationRules, ExtraLineAfterTheLoginShiftsOnlyWhatIsReadAsSent) {
    const ModuleScript welcome = Module([](std::string_view, int index) {
        return index == 0 ? std::optional(std::vector<Answer>{{kAnswerTime, "OK\n"},
                                                              {kAnswerTime + 50ms, "Welcome\n"}})
                          : std::nullopt;
    });
    Lines shifted = kLogin;
    std::string previous = "Welcome";
    for (int channel = 1; channel <= 8; ++channel) {
        for (const std::string command : {"get_input", "get_icnt"}) {
            const std::string line = command + std::to_string(channel);
            shifted.push_back("> " + line);
            shifted.push_back("< " + previous);
            previous = ReadingFor(line);
        }
    }
    EXPECT_EQ(Run(ReplyCheck::AsSent, welcome, {Operation::FullPoll()}, kGreeting,
                  {Operation::FullPoll()}),
              Join({shifted, InStep(1, 8)}));
    EXPECT_EQ(
        Run(ReplyCheck::Shape, welcome, {Operation::FullPoll()}),
        Join(
            {kLogin, {"> get_input1", "< (unfit) Welcome", "> get_icnt1", "< 111"}, InStep(2, 8)}));
}

TEST_F(ConversationRules, CommandAnsweredTwiceIsBackInStepUnderTheShapeCheck) {
    const ModuleScript twice = Module([](std::string_view line, int) {
        return line == "set_output3=1" ? std::optional(std::vector<Answer>{
                                             {kAnswerTime, "OK\n"}, {kAnswerTime + 50ms, "OK\n"}})
                                       : std::nullopt;
    });
    EXPECT_EQ(Run(ReplyCheck::Shape, twice, {Operation::SwitchOutput(3, true)}),
              Join({kLogin,
                    {"> set_output3=1", "< OK", "> get_input3", "< (unfit) OK", "> get_icnt3",
                     "< 333"}}));
    // Both answers at once: nothing asked for the second.
    const ModuleScript atOnce = Module([](std::string_view line, int) {
        return line == "set_output3=1"
                   ? std::optional(std::vector<Answer>{{kAnswerTime, "OK\nOK\n"}})
                   : std::nullopt;
    });
    EXPECT_EQ(Run(ReplyCheck::AsSent, atOnce, {Operation::SwitchOutput(3, true)}),
              Join({kLogin, {"> set_output3=1", "< OK"}, InStep(3, 3)}));
}

// An ERROR where a reading is due is no reading under the shape check; read as sent it is the
// line that came.
TEST_F(ConversationRules, ErrorWhereAReadingIsDue) {
    const ModuleScript busy = Module([](std::string_view line, int) {
        return line == "get_input4" || line == "get_icnt6"
                   ? std::optional(std::vector<Answer>{{kAnswerTime, "ERROR busy\n"}})
                   : std::nullopt;
    });
    EXPECT_EQ(Run(ReplyCheck::Shape, busy, {Operation::FullPoll()}),
              Join({kLogin,
                    InStep(1, 3),
                    {"> get_input4", "< (unfit) ERROR busy", "> get_icnt4", "< 444"},
                    InStep(5, 5),
                    {"> get_input6", "< 0", "> get_icnt6", "< (unfit) ERROR busy"},
                    InStep(7, 8)}));
    EXPECT_EQ(elapsed, 17 * kAnswerTime + 2 * kLimit);
    EXPECT_EQ(Run(ReplyCheck::AsSent, busy, {Operation::FullPoll()}),
              Join({kLogin,
                    InStep(1, 3),
                    {"> get_input4", "< ERROR busy", "> get_icnt4", "< 444"},
                    InStep(5, 5),
                    {"> get_input6", "< 0", "> get_icnt6", "< ERROR busy"},
                    InStep(7, 8)}));
}

}  // namespace
}  // namespace linktest
