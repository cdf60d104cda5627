// SPDX-License-Identifier: MIT
// The traffic: the last lines kept with stable sequence numbers, the password never kept, each
// line's channel and fate, and the filtered view of a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/PanelHistory.h"
#include "history/TrafficLog.h"
#include "history/TrafficView.h"
#include "tests/history/HistoryTestTimes.h"

namespace {

using history::Direction;
using history::Fate;
using history::TrafficEntry;
using history::TrafficFilter;
using Kind = zr715::Session::TraceKind;
using historytest::At;

// Lines enter the log directly or through PanelHistory, which works out each line's direction,
// fate, channel and the command it answers. Sequence numbers start at 1 and stay with their line
// when older ones are dropped, so the log, the replies and the filtered view all refer to lines by
// them and not by position. The view holds the rows that pass its filter; it is brought up to date
// by setting a filter or by an explicit update after the log has changed.
TEST(TrafficLogTest, KeepsTheLastHundredThousandLinesWithTheirSequenceNumbers) {
    history::TrafficLog log;
    constexpr std::size_t kMore = 7;
    // This adds 100,007 lines, seven more than fit, so the first seven are dropped.
    for (std::size_t i = 0; i < history::TrafficLog::kDefaultCapacity + kMore; ++i) {
        log.AddSent(At(static_cast<long long>(i)), "line " + std::to_string(i));
    }
    ASSERT_EQ(log.Size(), 100'000u);
    EXPECT_EQ(log.FirstSequence(), kMore + 1);
    EXPECT_EQ(log.At(0).text, "line " + std::to_string(kMore));
    EXPECT_EQ(log.At(0).sequence, kMore + 1);
    // A number outside the kept range gives a null pointer on either side: 7 has been dropped, and
    // 100,008 has not been given out yet. Callers that hold on to a sequence number must expect
    // this.
    EXPECT_EQ(log.BySequence(kMore), nullptr);
    EXPECT_EQ(log.BySequence(100'000 + kMore)->text, "line 100006");
    EXPECT_EQ(log.BySequence(100'000 + kMore + 1), nullptr);
}

// The password goes to the log as a mask: its text never reaches it.
TEST(TrafficLogTest, ThePasswordLineIsKeptOnlyAsStars) {
    history::PanelHistory panel;
    panel.AddTrace(Kind::Received, "ZR715 ready", At(0));
    panel.AddTrace(Kind::SentSecret, "hunter2 secret", At(1));
    panel.AddTrace(Kind::Received, "OK", At(2));
    const history::TrafficLog& log = panel.Traffic();
    ASSERT_EQ(log.Size(), 3u);
    // Eight stars stand for a text of fourteen characters here, and for two in the fixture below,
    // so the mask does not follow the password's length.
    EXPECT_EQ(log.At(1).text, "********");
    EXPECT_EQ(log.At(1).direction, Direction::Sent);
    // The whole log is searched, not just the masked line, so a copy left in a neighbouring line
    // would show as well.
    for (std::size_t i = 0; i < log.Size(); ++i) {
        EXPECT_EQ(log.At(i).text.find("hunter2"), std::string::npos) << i;
    }
}

// A fixture of one conversation: replies, a reply that never came, a late and an unasked line.
class TrafficFixture : public ::testing::Test {
  protected:
    // Runs anew before each test of the fixture. The order of the calls fixes the sequence numbers
    // 1 to 11 that the tests below are written against, so a line added in the middle shifts the
    // expected numbers after it.
    void SetUp() override {
        // The connect itself puts no line in the log: the greeting that follows has sequence 1.
        panel.AddConnect();
        panel.AddTrace(Kind::Received, "ZR715 ready", At(0));
        panel.AddTrace(Kind::SentSecret, "pw", At(1));
        panel.AddTrace(Kind::Received, "OK", At(2));
        panel.AddTrace(Kind::Sent, "get_input3", At(3));
        panel.AddTrace(Kind::Received, "1", At(4));
        panel.AddTrace(Kind::Sent, "get_icnt3", At(5));
        panel.AddTrace(Kind::Missing, "12", At(1005));
        panel.AddDropped(zr715::DropReason::Late, "3", At(1100));
        panel.AddTrace(Kind::Sent, "set_output2=1", At(3000));
        // The escape character is turned into printable text on the way into the log, so the
        // stored line holds a backslash and x1b in its place.
        panel.AddTrace(Kind::Received, "Output\x1b[2J", At(3001));
        panel.AddDropped(zr715::DropReason::Unasked, "hello", At(3002));
    }

    history::PanelHistory panel;
};

TEST_F(TrafficFixture, EachLineHasItsDirectionFateAndChannel) {
    struct Expected {
        Direction direction;
        Fate fate;
        int channel;
        // Zero means that the line answers nothing, which is free for this use because the
        // sequence numbers start at 1.
        std::uint64_t repliesTo;
        const char* text;
    };
    const Expected kExpected[] = {
        {Direction::Received, Fate::Reply, 0, 0, "ZR715 ready"},
        {Direction::Sent, Fate::Sent, 0, 0, "********"},
        {Direction::Received, Fate::Reply, 0, 2, "OK"},
        {Direction::Sent, Fate::Sent, 3, 0, "get_input3"},
        {Direction::Received, Fate::Reply, 3, 4, "1"},
        {Direction::Sent, Fate::Sent, 3, 0, "get_icnt3"},
        {Direction::Received, Fate::NoReply, 3, 6, "12"},
        {Direction::Received, Fate::Late, 0, 0, "3"},
        {Direction::Sent, Fate::Sent, 2, 0, "set_output2=1"},
        {Direction::Received, Fate::Reply, 2, 9, "Output\\x1b[2J"},
        {Direction::Received, Fate::Unasked, 0, 0, "hello"},
    };
    const history::TrafficLog& log = panel.Traffic();
    ASSERT_EQ(log.Size(), std::size(kExpected));
    for (std::size_t i = 0; i < log.Size(); ++i) {
        const TrafficEntry& entry = log.At(i);
        EXPECT_EQ(entry.sequence, i + 1);
        EXPECT_EQ(entry.direction, kExpected[i].direction) << i;
        EXPECT_EQ(entry.fate, kExpected[i].fate) << i;
        EXPECT_EQ(entry.channel, kExpected[i].channel) << i;
        EXPECT_EQ(entry.repliesTo, kExpected[i].repliesTo) << i;
        EXPECT_EQ(entry.text, kExpected[i].text) << i;
    }
}

TEST_F(TrafficFixture, FiltersByDirectionChannelAndTextIgnoringCase) {
    struct Case {
        TrafficFilter filter;
        std::vector<std::uint64_t> shown;
    };
    const Case kCases[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {{Direction::Sent, 0, ""}, {2, 4, 6, 9}},
        {{Direction::Received, 3, ""}, {5, 7}},    {{std::nullopt, 3, ""}, {4, 5, 6, 7}},
        {{std::nullopt, 0, "ICNT"}, {6}},          {{std::nullopt, 0, "o"}, {3, 9, 10, 11}},
        {{Direction::Sent, 2, "OUTPUT"}, {9}},     {{std::nullopt, 5, ""}, {}},
    };
    // One view serves all cases in turn, so each new filter has to start again from the whole log;
    // narrowing the rows already shown would lose lines when a filter gets wider.
    history::TrafficView view(panel.Traffic());
    for (const Case& c : kCases) {
        view.SetFilter(c.filter);
        std::vector<std::uint64_t> shown;
        for (std::size_t row = 0; row < view.Size(); ++row) {
            shown.push_back(view.SequenceAt(row));
        }
        EXPECT_EQ(shown, c.shown) << c.filter.channel << " " << c.filter.text;
    }
}

// New lines are looked at alone, and rows the log has dropped leave the view.
TEST(TrafficViewTest, CatchesUpWithNewLinesAndDroppedOnes) {
    // Room for four lines only, so the fifth one added below pushes out the first. The log is
    // declared before the view that reads from it and therefore outlives it.
    history::TrafficLog log(4);
    history::TrafficView view(log);
    view.SetFilter({Direction::Sent, 0, ""});
    log.AddSent(At(0), "get_input1");
    log.AddReceived(At(1), Fate::Reply, "1");
    view.Update();
    ASSERT_EQ(view.Size(), 1u);
    EXPECT_EQ(view.At(0).text, "get_input1");

    log.AddSent(At(2), "get_input2");
    log.AddReceived(At(3), Fate::Reply, "0");
    log.AddSent(At(4), "get_input3");
    view.Update();
    ASSERT_EQ(view.Size(), 2u);
    EXPECT_EQ(view.SequenceAt(0), 3u);
    EXPECT_EQ(view.At(1).text, "get_input3");
    EXPECT_EQ(view.RowOf(5), 1u);
    EXPECT_EQ(view.RowOf(4), 1u);
    EXPECT_EQ(view.RowOf(6), 2u);
}

}  // namespace
