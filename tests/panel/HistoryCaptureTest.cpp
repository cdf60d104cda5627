// SPDX-License-Identifier: MIT
// The panel remembers what went over the wire: each reading with gaps where the module said
// nothing, and each line of the traffic with what became of it, the password masked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "history/TrafficLog.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;
using history::CounterState;
using history::Fate;
using history::InputState;

using HistoryCaptureTest = PanelModuleFixture;

// The lines the panel sent, as the module reads them: the password as it was typed.
std::string SentLines(const history::TrafficLog& log) {
    // Replies, late lines and gaps are skipped, and the mask is turned back into the password, so
    // the result can be compared directly with the module's transcript.
    std::string lines;
    for (std::size_t i = 0; i < log.Size(); ++i) {
        if (log.At(i).fate == Fate::Sent) {
            const std::string& text = log.At(i).text;
            lines += (text == history::TrafficLog::kSecretShown ? std::string(kPassword) : text);
            lines += '\n';
        }
    }
    return lines;
}

std::size_t CountFate(const history::TrafficLog& log, Fate fate, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < log.Size(); ++i) {
        // Fate and text must both match; an empty text finds the entries that carry none, such as
        // those for a missing reply.
        count += log.At(i).fate == fate && log.At(i).text == text ? 1 : 0;
    }
    return count;
}

TEST_F(HistoryCaptureTest, ReadingsAndTrafficHoldWhatWentOverTheWireGapsIncluded) {
    StartModule();
    Module().SetInput(2, true);
    Module().SetCounter(4, 17);
    Module().SetUnanswered("get_icnt3");
    // The answer comes later than the panel waits for it, so the reading has a gap and the line
    // turns up afterwards as a late one.
    Module().SetReplyDelay("get_input5", 1500ms);
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        // Clearing adds a sample to channel 4 alone, between the full polls of Connect and
        // Refresh. Channel 4 therefore ends with three samples and the others with two.
        ClickAndWait(p, res::IDC_CLEAR4);
        ClickAndWait(p, res::IDC_REFRESH);
        Module().SendRaw("hello\n");
        const history::TrafficLog& log = p.m_history.Traffic();
        ASSERT_TRUE(WaitUntil([&] { return CountFate(log, Fate::Unasked, "hello") == 1; }, 5s));

        const history::ChannelHistory& channels = p.m_history.Channels();
        for (int channel = 1; channel <= 8; ++channel) {
            SCOPED_TRACE(channel);
            ASSERT_EQ(channels.Series(channel).Size(), channel == 4 ? 3u : 2u);
            // Picks the Refresh sample: index 2 for channel 4, whose index 1 is the clear, and
            // index 1 for the others.
            const history::Sample last = channels.Series(channel).At(1 + (channel == 4 ? 1 : 0));
            EXPECT_EQ(last.input, channel == 5   ? InputState::Missing
                                  : channel == 2 ? InputState::On
                                                 : InputState::Off);
            EXPECT_EQ(last.counter, channel == 3 ? CounterState::Missing : CounterState::Number);
            // Input 2's rising edge counted once.
            EXPECT_EQ(last.number, channel == 2 ? 1 : 0);
        }
        const history::Sample beforeClear = channels.Series(4).At(0);
        EXPECT_EQ(beforeClear.number, 17);
        const history::Sample cleared = channels.Series(4).At(1);
        // The clear reads back only the counter, so the input is marked as not read, which differs
        // from a reply that failed to come.
        EXPECT_EQ(cleared.input, InputState::NotRead);
        EXPECT_EQ(cleared.counter, CounterState::Number);
        EXPECT_EQ(cleared.number, 0);

        EXPECT_EQ(SentLines(log), Module().Transcript());
        // Two full polls with two unanswered commands each, `get_icnt3` and `get_input5`, make
        // four gaps. Only `get_input5` is answered after all, once per poll, which makes two late
        // lines.
        EXPECT_EQ(CountFate(log, Fate::NoReply, ""), 4u);
        EXPECT_EQ(CountFate(log, Fate::Late, "0"), 2u);
        for (std::size_t i = 0; i < log.Size(); ++i) {
            EXPECT_EQ(log.At(i).text.find(kPassword), std::string::npos) << i;
        }
        // The module speaks first, so its greeting stands in the log ahead of the password line.
        EXPECT_EQ(log.At(0).fate, Fate::Reply) << "the greeting";
    });
}

}  // namespace
}  // namespace commands_test
