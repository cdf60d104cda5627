// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kLogin = std::string(kPassword) + "\n";

// No poll runs any more: while the panel's events run for a good two poll intervals, the
// screen stays as it is and the module sees no new connection. (With its socket closed the
// panel has no other way to reach the module.)
void ExpectQuiet(CIoPanelDlg& panel, zr715sim::Simulator& module) {
    ASSERT_FALSE(panel.m_link.IsOpen());
    const std::vector<std::string> screen = ScreenTexts(panel);
    const int connections = module.ConnectionCount();
    EXPECT_FALSE(WaitUntil(
        [&] { return ScreenTexts(panel) != screen || module.ConnectionCount() != connections; },
        2500ms));
    EXPECT_FALSE(panel.m_bOnline);
}

// True when `lines` is `poll` repeated at least `times` times, then at most the first lines of
// one more: Disconnect acts at once, also in the middle of a poll.
bool RepeatsAtLeast(const std::string& lines, const std::string& poll, std::size_t times) {
    if (lines.size() / poll.size() < times) {
        return false;
    }
    for (std::size_t at = 0; at < lines.size(); at += poll.size()) {
        const std::string_view part = std::string_view(lines).substr(at, poll.size());
        if (!poll.starts_with(part) || !part.ends_with('\n')) {
            return false;
        }
    }
    return true;
}

using LivePollingTest = PanelModuleFixture;

TEST_F(LivePollingTest, DisplayFollowsTheModuleEverySecondUntilDisconnect) {
    KeepLivePoll();
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        const auto connected = Clock::now();
        ASSERT_TRUE(WaitUntil(
            [&] { return Module().Transcript() == kLogin + FullPollLines() + FullPollLines(); },
            5s))
            << Module().Transcript();
        const auto firstPoll = Clock::now() - connected;
        EXPECT_GE(firstPoll, 900ms);
        EXPECT_LT(firstPoll, 3s);

        ASSERT_EQ(p.GetItemText(Display(5).state), "OFF");
        Module().SetInput(5, true);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return p.GetItemText(Display(5).state) == "ON" &&
                       p.GetItemText(Display(5).counter) == "1";
            },
            5s));

        Click(p, res::IDC_DISCONNECT);
        ASSERT_TRUE(Module().WaitForOpenConnectionCount(0, 2s));
        const std::string transcript = Module().Transcript();
        ASSERT_GT(transcript.size(), kLogin.size() + 5);
        EXPECT_EQ(transcript.substr(0, kLogin.size()), kLogin);
        EXPECT_EQ(transcript.substr(transcript.size() - 5), "quit\n");
        EXPECT_TRUE(
            RepeatsAtLeast(transcript.substr(kLogin.size(), transcript.size() - kLogin.size() - 5),
                           FullPollLines(), 2))
            << transcript;
        ExpectQuiet(p, Module());
        EXPECT_EQ(Module().Transcript(), transcript);
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The module ends the connection, with FIN or with RST: the next poll notices at once, the
// panel goes offline without a quit line, stops polling, and connects again on request.
TEST_F(LivePollingTest, LostConnectionTakesThePanelOfflineUntilTheNextConnect) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "module resets the connection" : "module closes the connection");
        KeepLivePoll();
        StartModule();
        CIoPanelDlg panel;
        RunPanel(panel, [&](CIoPanelDlg& p) {
            Connect(p);
            ASSERT_TRUE(p.m_bOnline);
            const auto lost = Clock::now();
            if (reset) {
                Module().ResetConnections();
            } else {
                Module().CloseConnections();
            }
            ASSERT_TRUE(
                WaitUntil([&] { return p.GetItemText(res::IDC_STATUS) == "OFF Line"; }, 8s));
            EXPECT_LT(Clock::now() - lost, 4s);
            EXPECT_FALSE(p.m_bOnline);
            EXPECT_FALSE(p.m_bPolling);
            EXPECT_FALSE(p.m_link.IsOpen());
            ExpectQuiet(p, Module());

            Connect(p);
            EXPECT_TRUE(p.m_bOnline);
            EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
            ASSERT_EQ(Module().ConnectionCount(), 2);
            EXPECT_EQ(Module().ConnectionTranscripts()[1], kLogin + FullPollLines());
        });
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace commands_test
