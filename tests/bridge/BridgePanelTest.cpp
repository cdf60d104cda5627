// SPDX-License-Identifier: MIT
// The real panel reaches a module through the bridge's one connection to it, while it polls.
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "res/ResourceIds.h"
#include "tests/loopback/AimPanel.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace {

using commands_test::ClickAndWait;
using commands_test::Display;

using BridgePanelTest = BridgeFixture;

TEST_F(BridgePanelTest, PanelConnectsSwitchesAndClearsThroughTheBridge) {
    StartBroker();
    zr715sim::Simulator& module = StartModule();
    for (int channel = 1; channel <= 8; ++channel) {
        // Channels 3 and 6 are on and the others off, with counters from 100 to 800, so a display
        // that showed another channel's counter would fail below.
        module.SetInput(channel, channel % 3 == 0);
        module.SetCounter(channel, 100 * channel);
    }
    const std::uint16_t servePort = FreeLoopbackPort();
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    // The `serve` key is appended after the module's entry because a TOML key belongs to the table
    // opened last; placed any earlier it would land in another section.
    StartBridge(BrokerSection() + ModuleSections() +
                "serve = \"127.0.0.1:" + std::to_string(servePort) + "\"\n");
    // The panel connects only once and does not try again, so the bridge must have the module
    // online first.
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "status"), "online", kWait));

    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        testsupport::AimPanel(p, servePort, kModulePassword, {.intoRecord = true});
        ClickAndWait(p, res::IDC_CONNECT);
        // A failed ASSERT returns from this lambda only; the checks after RunPanel still run.
        ASSERT_TRUE(p.m_bOnline);
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
        for (int channel = 1; channel <= 8; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(p.GetItemText(Display(channel).state), channel % 3 == 0 ? "ON" : "OFF");
            EXPECT_EQ(p.GetItemText(Display(channel).counter), std::to_string(100 * channel));
        }

        ClickAndWait(p, res::IDC_ON5);
        EXPECT_TRUE(module.Output(5));
        // Counter 7 started at 700, so a zero in both the simulator and the display shows that the
        // clear reached the module and that the panel took up the new value.
        ClickAndWait(p, res::IDC_CLEAR7);
        EXPECT_EQ(module.Counter(7), 0u);
        EXPECT_EQ(p.GetItemText(Display(7).counter), "0");

        ClickAndWait(p, res::IDC_DISCONNECT);
        EXPECT_FALSE(p.m_bOnline);
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
    });
    EXPECT_TRUE(boxes.Boxes().empty());

    // The panel's goodbye ended its own conversation only: the bridge goes on polling.
    EXPECT_EQ(module.ConnectionCount(), 1);
    // One connection ever made and one still open: the panel's commands travelled over the
    // bridge's own connection, and its disconnect did not close that.
    EXPECT_EQ(module.OpenConnectionCount(), 1);
    // Passing the current count makes only messages from now on match; a state published during
    // the panel's session would prove nothing about polling afterwards.
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, watcher->Count()));
}

}  // namespace
