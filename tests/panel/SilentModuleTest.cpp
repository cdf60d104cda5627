// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <chrono>
#include <string>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using SilentModuleTest = PanelModuleFixture;

// A module that answers the login and then nothing: each of the sixteen reads of the poll
// gives up after its second, and the second of quiet after it; no reading came, so every input
// and counter shows nothing. The connection itself is fine, so the panel counts as online and
// Disconnect still says goodbye.
TEST_F(SilentModuleTest, PollEndsEmptyAfterSixteenLimitsAndDisconnectStillWorks) {
    StartModule();
    for (int channel = 1; channel <= 8; ++channel) {
        Module().SetInput(channel, true);
        Module().SetCounter(channel, 9);
    }
    const std::string conversation = std::string(kPassword) + "\n" + FullPollLines();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_EQ(p.GetItemText(Display(8).counter), "9");
        Click(p, res::IDC_DISCONNECT);

        zr715sim::Faults silent;
        silent.silentAfterLogin = true;
        Module().SetFaults(silent);
        const auto start = Clock::now();
        Connect(p);
        const auto took = Clock::now() - start;
        EXPECT_GE(took, 31s);
        EXPECT_LT(took, 45s);

        for (int channel = 1; channel <= 8; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(p.GetItemText(Display(channel).state), "");
            EXPECT_EQ(p.GetItemText(Display(channel).counter), "");
        }
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
        EXPECT_TRUE(p.m_bOnline);

        Click(p, res::IDC_DISCONNECT);
        EXPECT_TRUE(ModuleReceived(conversation + "quit\n" + conversation + "quit\n"));
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace commands_test
