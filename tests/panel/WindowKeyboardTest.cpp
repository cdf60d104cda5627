// SPDX-License-Identifier: MIT
// The panel's keyboard, on whichever window system the build has: the tab order, Enter, Esc, the
// close box and Exit.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/BoxWatch.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelOperator.h"

namespace {

using testsupport::AimPanel;
using testsupport::LoopbackModule;

// Drives the panel by its keys and checks the focus, the field texts, the message boxes and the
// result that RunPanel returns. The steps of a test run in a lambda while the window is up;
// results that are judged after it has closed are kept in variables outside. Tests that connect
// start a LoopbackModule first, aim the panel at its port and password, and wait until the panel
// is idle before they look at the outcome. The result is 1 when Exit accepts the fields, and 2
// after a cancel or when the harness closes a window that stayed open.
constexpr char kModulePassword[] = "pw715";

// The operator's tab order: setup fields, setup buttons, Clear 1-8, ON/OFF pairs 1-8, Exit.
constexpr std::array<int, 31> kTabStops{
    res::IDC_ADDRESS, res::IDC_PORT,   res::IDC_PASSWORD, res::IDC_CONNECT, res::IDC_DISCONNECT,
    res::IDC_REFRESH, res::IDC_CLEAR1, res::IDC_CLEAR2,   res::IDC_CLEAR3,  res::IDC_CLEAR4,
    res::IDC_CLEAR5,  res::IDC_CLEAR6, res::IDC_CLEAR7,   res::IDC_CLEAR8,  res::IDC_ON1,
    res::IDC_OFF1,    res::IDC_ON2,    res::IDC_OFF2,     res::IDC_ON3,     res::IDC_OFF3,
    res::IDC_ON4,     res::IDC_OFF4,   res::IDC_ON5,      res::IDC_OFF5,    res::IDC_ON6,
    res::IDC_OFF6,    res::IDC_ON7,    res::IDC_OFF7,     res::IDC_ON8,     res::IDC_OFF8,
    res::IDC_EXIT,
};

// Each setup field, and the key that confirms it: the port's from the keypad.
constexpr struct {
    int field;
    OperatorKey key;
} kSetupFieldEnter[] = {
    {res::IDC_ADDRESS, OperatorKey::Return},
    {res::IDC_PORT, OperatorKey::Enter},
    {res::IDC_PASSWORD, OperatorKey::Return},
};

TEST(WindowKeyboardTest, TabVisitsThe31StopsInOrderAndShiftTabGoesBackBothWrapping) {
    std::vector<int> forward;
    std::vector<int> backward;
    std::string portSelection;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // The focus before the first key is recorded too, so 31 Tabs give 32 entries, with the
        // address field both first and last.
        forward.push_back(FocusedControl(p));
        for (std::size_t i = 0; i < kTabStops.size(); ++i) {
            PressKey(p, OperatorKey::Tab);
            forward.push_back(FocusedControl(p));
            if (i == 0) {
                // The first Tab lands on the port. Its selection has to be read now, before the
                // next Tab moves on; tabbing in is expected to select the whole text.
                portSelection = SelectedText(p, res::IDC_PORT);
            }
        }
        // The last Tab wrapped to the address field, so the way back starts there: the first
        // Shift+Tab wraps to Exit and the 31st ends on the address again.
        for (std::size_t i = 0; i < kTabStops.size(); ++i) {
            EXPECT_TRUE(PressShiftTab(p));
            backward.push_back(FocusedControl(p));
        }
    });
    std::vector<int> expectedForward(kTabStops.begin(), kTabStops.end());
    expectedForward.push_back(res::IDC_ADDRESS);  // Tab from Exit wraps
    EXPECT_EQ(forward, expectedForward);
    // Shift+Tab from the address field reaches Exit.
    EXPECT_EQ(backward, std::vector<int>(kTabStops.rbegin(), kTabStops.rend()));
    EXPECT_EQ(portSelection, "6000");
}

TEST(WindowKeyboardTest, EnterInEachSetupFieldConnectsAndTheWindowStaysOpen) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    CIoPanelDlg panel;
    BoxWatch boxes(panel);
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        int connections = 0;
        for (const auto& c : kSetupFieldEnter) {
            SCOPED_TRACE(c.field);
            p.SetFocusToItem(c.field);
            PressKey(p, c.key);
            // The connect and its poll go on after the key press, so the count and the status are
            // read only once the panel is idle.
            ASSERT_TRUE(WaitUntilIdle(p));
            // From the second field on the panel is already online, and Enter must still open a
            // new connection: the count goes 1, 2, 3.
            EXPECT_EQ(module.Sim().ConnectionCount(), ++connections);
            EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
            EXPECT_TRUE(PanelStillOpen(p));
            EXPECT_EQ(FocusedControl(p), c.field);
        }
    });
    EXPECT_EQ(result, 2);  // closed by the harness, not by Enter
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(WindowKeyboardTest, EnterOnDisconnectDisconnectsInsteadOfConnecting) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    CIoPanelDlg panel;
    BoxWatch boxes(panel);
    RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        // Connects without a key, so the Return below is the only key press of the test.
        p.OnConnect();
        ASSERT_TRUE(WaitUntilIdle(p));
        ASSERT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
        p.SetFocusToItem(res::IDC_DISCONNECT);
        PressKey(p, OperatorKey::Return);
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
        // The status changes with the key press, but the module receives the goodbye on its own
        // side of the connection, so its transcript gets up to five seconds.
        EXPECT_TRUE(module.Sim().WaitForTranscript(
            [](const std::string& t) { return t.ends_with("quit\n"); }, std::chrono::seconds(5)));
        EXPECT_TRUE(PanelStillOpen(p));
    });
    // A Return taken as Connect would have made this 2.
    EXPECT_EQ(module.Sim().ConnectionCount(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The cancel action never reads the fields back, so a bad port text cannot hold it up.
TEST(WindowKeyboardTest, EscAndTheCloseBoxCloseWithCancelEvenWithABadPort) {
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "close box");
        CIoPanelDlg panel;
        BoxWatch boxes(panel);
        const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
            // Not a number: reading it back would bring up the box that the Exit test below
            // expects, so an empty box list also shows that no reading took place.
            p.SetItemText(res::IDC_PORT, "60x0");
            p.SetFocusToItem(res::IDC_PORT);
            if (byEsc) {
                PressKey(p, OperatorKey::Escape);
            } else {
                PressCloseBox(p);
            }
            EXPECT_FALSE(PanelStillOpen(p));
        });
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(panel.m_nPort, 6000u);  // nothing was read back
    }
}

TEST(WindowKeyboardTest, ExitWithABadPortStaysOpenWithThePortSelected) {
    CIoPanelDlg panel;
    BoxWatch boxes(panel);
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "12ab");
        p.SetFocusToItem(res::IDC_EXIT);
        PressKey(p, OperatorKey::Return);
        // The box comes from the failed reading of the port, so the focus and the selection are
        // checked only after it has been seen.
        ASSERT_TRUE(boxes.WaitForBox());
        EXPECT_TRUE(PanelStillOpen(p));
        // The focus was on Exit when the key was pressed; the refusal moves it to the field that
        // has to be corrected.
        EXPECT_EQ(FocusedControl(p), res::IDC_PORT);
        EXPECT_EQ(SelectedText(p, res::IDC_PORT), "12ab");
    });
    // Exit did not end the window, so this is the harness closing it.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Please enter a positive integer."});
}

TEST(WindowKeyboardTest, ExitWithAGoodPortClosesWithResultOne) {
    CIoPanelDlg panel;
    BoxWatch boxes(panel);
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "6001");
        p.SetFocusToItem(res::IDC_EXIT);
        // Space presses the focused button just as Return does in the test above.
        PressKey(p, OperatorKey::Space);
    });
    EXPECT_EQ(result, 1);
    // Exit reads the fields back before it closes, so the new port is in the record and not only
    // in the control.
    EXPECT_EQ(panel.m_nPort, 6001u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
