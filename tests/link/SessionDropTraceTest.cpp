// SPDX-License-Identifier: MIT
// The drop trace: each line the conversation drops, whole, late or unasked for, told in its place
// among the lines the trace is told; on a clock the test owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/Operation.h"
#include "link/Session.h"
#include "tests/link/ScriptedModule.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;

// A line is told once it has ended; its reason is fixed by its first byte.
struct DropCase {
    // Used as the test's name suffix, so it must be unique and hold only characters that
    // GoogleTest allows in names.
    const char* name;
    // What the module sends in answer to get_input1, and when.
    std::vector<Answer> inputAnswer;
    // Starts after "> get_input1"; the lines up to there are the same in each case and are put in
    // front by the test.
    std::vector<std::string> expected;
};

class SessionDropTrace : public ::testing::TestWithParam<DropCase> {};

TEST_P(SessionDropTrace, TellsEachDroppedLineInItsPlace) {
    zr715::Session session;
    ScriptedModule module(session,
                          [](std::string_view line, int index) -> std::vector<Answer> {
                              // The first line read is the password, which has to be accepted
                              // before the channel is read.
                              if (index == 0) {
                                  return {{10ms, "OK\n"}};
                              }
                              if (line == "get_input1") {
                                  return GetParam().inputAnswer;
                              }
                              // Here this answers get_icnt1, with "111" after 10ms.
                              return {{10ms, ReadingFor(line) + "\n"}};
                          },
                          {{0ms, "ZR715\n"}});
    std::vector<std::string> told;
    // The constructor has only queued the greeting, and Run delivers it, so a trace set here still
    // hears it. Both traces append to the same vector, which is what makes the place of a dropped
    // line among the others testable.
    session.SetTrace([&told](zr715::Session::TraceKind kind, std::string_view line) {
        using Kind = zr715::Session::TraceKind;
        const char* mark = kind == Kind::Sent || kind == Kind::SentSecret ? "> "
                           : kind == Kind::Received                       ? "< "
                                                                          : "< (missing) ";
        told.push_back(mark + std::string(line));
    });
    session.SetDropTrace([&told](zr715::DropReason reason, std::string_view line) {
        told.push_back((reason == zr715::DropReason::Late ? "< (late) " : "< (unasked) ") +
                       std::string(line));
    });
    session.Push(zr715::Operation::LogIn("pw"), module.Now());
    session.Push(zr715::Operation::ReadChannel(1), module.Now());
    module.Run();

    std::vector<std::string> expected{"< ZR715", "> pw", "< OK", "> get_input1"};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(told, expected);
    // StrayLines must agree with the drops told, late and unasked together: two for the case with
    // "extra" and "more still", none for ReplyInTime.
    EXPECT_EQ(session.StrayLines(), static_cast<std::uint64_t>(std::count_if(
                                        told.begin(), told.end(), [](const std::string& line) {
                                            return line.starts_with("< (late)") ||
                                                   line.starts_with("< (unasked)");
                                        })));
}

// The reply limit is 1000ms, so an answer at 1500ms finds its exchange already given up as
// missing. In the part line case "1" has come by then without a line end and is told with the
// missing reply, while "2\r" at 1200ms is dropped as late with its CR kept. "more" begins before
// get_icnt1 goes out and ends after it, so it is told at its end but stays unasked. Its rest comes
// ahead of "111" because it was queued first, and the multimap keeps entries of equal time in
// insertion order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionDropTrace,
    ::testing::Values(
        DropCase{"ReplyInTime", {{10ms, "1\n"}}, {"< 1", "> get_icnt1", "< 111"}},
        DropCase{"LateReplyIsDroppedAfterTheMissingOne",
                 {{1500ms, "1\n"}},
                 {"< (missing) ", "< (late) 1", "> get_icnt1", "< 111"}},
        DropCase{"RestOfAPartLineIsLate",
                 {{100ms, "1"}, {1200ms, "2\r\n"}},
                 {"< (missing) 1", "< (late) 2\r", "> get_icnt1", "< 111"}},
        DropCase{"LinesAfterTheReplyAreUnaskedAndToldAfterIt",
                 {{10ms, "1\nextra\nmore"}, {20ms, " still\n"}},
                 {"< 1", "< (unasked) extra", "> get_icnt1", "< (unasked) more still", "< 111"}},
        DropCase{"AnOversizeDroppedLineKeepsItsFirst255Bytes",
                 {{1500ms, std::string(300, 'x') + "\n"}},
                 {"< (missing) ", "< (late) " + std::string(255, 'x'), "> get_icnt1", "< 111"}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

}  // namespace
}  // namespace linktest
