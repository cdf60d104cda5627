// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QLineEdit>
#include <vector>

#include "platform/ui/Help.h"
#include "res/HelpPage.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelKeys.h"
#include "tests/panel/qt/PanelWidgets.h"
#include "tests/support/HelpPlaces.h"
#include "tests/support/ScopedTestHooks.h"

namespace {

using testsupport::AimPanel;
using testsupport::LoopbackModule;
using window_test::ControlName;
using window_test::FocusedName;
using window_test::PressKey;

constexpr char kModulePassword[] = "pw715";

// The operator's tab order: setup fields, setup buttons, Clear 1-8, ON/OFF pairs 1-8, Exit.
const std::vector<int> kTabStops{
    res::IDC_ADDRESS, res::IDC_PORT,   res::IDC_PASSWORD, res::IDC_CONNECT, res::IDC_DISCONNECT,
    res::IDC_REFRESH, res::IDC_CLEAR1, res::IDC_CLEAR2,   res::IDC_CLEAR3,  res::IDC_CLEAR4,
    res::IDC_CLEAR5,  res::IDC_CLEAR6, res::IDC_CLEAR7,   res::IDC_CLEAR8,  res::IDC_ON1,
    res::IDC_OFF1,    res::IDC_ON2,    res::IDC_OFF2,     res::IDC_ON3,     res::IDC_OFF3,
    res::IDC_ON4,     res::IDC_OFF4,   res::IDC_ON5,      res::IDC_OFF5,    res::IDC_ON6,
    res::IDC_OFF6,    res::IDC_ON7,    res::IDC_OFF7,     res::IDC_ON8,     res::IDC_OFF8,
    res::IDC_EXIT,
};

constexpr int kNotEnded = 0;  // QDialog::result() while the modal run goes on

std::string StatusText(const CIoPanelDlg& panel) {
    return panel.GetItemText(res::IDC_STATUS);
}

// The id must be that of an edit field: for another kind of control the cast gives null, which is
// then dereferenced.
QString SelectedText(const CIoPanelDlg& panel, int id) {
    return qobject_cast<const QLineEdit*>(Control(panel, id))->selectedText();
}

// The search goes on one character after each match, so overlapping matches would count
// separately. Callers end the text with a newline, so that it matches only at the end of a
// transcript line.
int Occurrences(const std::string& text, const std::string& line) {
    int count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

TEST(WindowKeyboardTest, TabVisitsThe31StopsInOrderAndWrapsBothWays) {
    std::vector<QString> forward;
    std::vector<QString> backward;
    QString portSelection;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // Taken before any key is sent, so the first entry also checks that the panel opens with
        // the focus in the address field.
        forward.push_back(FocusedName(p));
        for (size_t i = 0; i < kTabStops.size(); ++i) {
            PressKey(p, Qt::Key_Tab);
            forward.push_back(FocusedName(p));
            // The first Tab lands on the port field. Its selection has to be read now, as the next
            // Tab leaves the field.
            if (i == 0) {
                portSelection = SelectedText(p, res::IDC_PORT);
            }
        }
        // The 31 Tabs above have come full circle to the address field, so the way back starts
        // there and ends there, with Exit as its first entry.
        for (size_t i = 0; i < kTabStops.size(); ++i) {
            PressKey(p, Qt::Key_Tab, Qt::ShiftModifier);
            backward.push_back(FocusedName(p));
        }
    });
    // The panel never connects in this test, so Disconnect, Refresh and the Clear and ON/OFF
    // buttons are expected as stops while off line too.
    std::vector<QString> ring;
    for (int id : kTabStops) {
        ring.push_back(ControlName(id));
    }
    std::vector<QString> expectedForward = ring;
    expectedForward.push_back(ControlName(res::IDC_ADDRESS));  // Tab from Exit wraps
    EXPECT_EQ(forward, expectedForward);
    std::vector<QString> expectedBackward(ring.rbegin(), ring.rend());
    EXPECT_EQ(backward, expectedBackward);  // Shift+Tab from the address field reaches Exit
    // Tabbing into the field selects its whole text, so typing would replace the default port.
    EXPECT_EQ(portSelection, "6000");
}

TEST(WindowKeyboardTest, EnterInEachSetupFieldConnectsAndTheWindowStaysOpen) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        int connections = 0;
        for (int field : {res::IDC_ADDRESS, res::IDC_PORT, res::IDC_PASSWORD}) {
            SCOPED_TRACE(ControlName(field).toStdString());
            p.SetFocusToItem(field);
            // The port field gets the keypad's Enter and the other two the main Return key, so
            // both keys are covered.
            PressKey(p, field == res::IDC_PORT ? Qt::Key_Enter : Qt::Key_Return);
            // A failed ASSERT leaves only this callback; control goes back to RunPanel and the
            // checks after it still run.
            ASSERT_TRUE(WaitUntilIdle(p));
            // The expected count goes up with each field: 1, 2, 3. Enter must open a new
            // connection even when the panel is already on line.
            EXPECT_EQ(module.Sim().ConnectionCount(), ++connections);
            EXPECT_EQ(StatusText(p), "ON Line");
            EXPECT_EQ(Window(p)->result(), kNotEnded);
            // Connecting must leave the focus in the field where Enter was pressed.
            EXPECT_EQ(FocusedName(p), ControlName(field));
        }
    });
    EXPECT_EQ(result, 2);  // closed by the harness, not by Enter
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(WindowKeyboardTest, EnterOnDisconnectDisconnectsInsteadOfConnecting) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        // Connects by a direct call, so that the only key press in this test is the one on
        // Disconnect.
        p.OnConnect();
        ASSERT_TRUE(WaitUntilIdle(p));
        ASSERT_EQ(StatusText(p), "ON Line");
        p.SetFocusToItem(res::IDC_DISCONNECT);
        PressKey(p, Qt::Key_Return);
        EXPECT_EQ(StatusText(p), "OFF Line");
        // The panel shows OFF Line before the module has necessarily read the last command, so the
        // transcript is waited for, up to five seconds.
        EXPECT_TRUE(module.Sim().WaitForTranscript(
            [](const std::string& t) { return t.ends_with("quit\n"); }, std::chrono::seconds(5)));
        EXPECT_EQ(Window(p)->result(), kNotEnded);
    });
    // Still one connection: Enter pressed the focused button and did not fall through to Connect.
    EXPECT_EQ(module.Sim().ConnectionCount(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The cancel action never reads the fields back, so a bad port text cannot hold it up.
TEST(WindowKeyboardTest, EscAndTheCloseBoxCloseWithCancelEvenWithABadPort) {
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "close box");
        MessageBoxRecorder boxes;
        CIoPanelDlg panel;
        // The harness also closes a panel with result 2, so the final result alone could not show
        // who closed it. This one is taken inside the callback, before the harness gets its turn.
        int resultInside = kNotEnded;
        const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
            p.SetItemText(res::IDC_PORT, "60x0");
            p.SetFocusToItem(res::IDC_PORT);
            if (byEsc) {
                PressKey(p, Qt::Key_Escape);
            } else {
                Window(p)->close();
            }
            resultInside = Window(p)->result();
        });
        EXPECT_EQ(resultInside, 2);
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(boxes.Boxes().empty());
        // The field held "60x0", but the member still has its default.
        EXPECT_EQ(panel.m_nPort, 6000u);  // nothing was read back
    }
}

TEST(WindowKeyboardTest, ExitWithABadPortStaysOpenWithThePortSelected) {
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "12ab");
        p.SetFocusToItem(res::IDC_EXIT);
        PressKey(p, Qt::Key_Return);
        // Exit reads the port first, and a text that is no number keeps the window open.
        EXPECT_EQ(Window(p)->result(), kNotEnded);
        EXPECT_EQ(FocusedName(p), ControlName(res::IDC_PORT));
        EXPECT_EQ(SelectedText(p, res::IDC_PORT), "12ab");
    });
    // This 2 comes from the harness closing the window after the callback; an accepted Exit would
    // have given 1.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Please enter a positive integer."});
}

TEST(WindowKeyboardTest, ExitWithAGoodPortClosesWithResultOne) {
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "6001");
        p.SetFocusToItem(res::IDC_EXIT);
        PressKey(p, Qt::Key_Space);
    });
    // The harness would give 2, so 1 shows that the Exit button itself ended the run.
    EXPECT_EQ(result, 1);
    // Unlike cancel, Exit does read the fields back into the panel's members.
    EXPECT_EQ(panel.m_nPort, 6001u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Alt+letter works from anywhere; the letter alone only while a push button has the focus.
TEST(WindowKeyboardTest, MnemonicsPressConnectDisconnectRefreshAndExit) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    auto& sim = module.Sim();
    // get_input1 goes out once in each poll, so counting it counts polls. The transcript spans all
    // connections of the test, so the numbers below add up and do not start again after a
    // reconnect.
    const auto polls = [&] { return Occurrences(sim.Transcript(), "get_input1\n"); };
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        PressKey(p, Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(sim.ConnectionCount(), 1);
        EXPECT_EQ(StatusText(p), "ON Line");
        // Connecting brings a poll of its own, before Refresh is pressed at all.
        EXPECT_EQ(polls(), 1);

        PressKey(p, Qt::Key_R, Qt::AltModifier);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(polls(), 2);
        PressKey(p, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(StatusText(p), "OFF Line");
        // Waits until the module has seen the end of the first connection before the test goes on
        // to open the second.
        EXPECT_TRUE(sim.WaitForTranscript(
            [](const std::string& t) { return t.ends_with("quit\n"); }, std::chrono::seconds(5)));

        p.SetFocusToItem(res::IDC_PASSWORD);
        PressKey(p, Qt::Key_C);  // typed into the field, no Connect
        EXPECT_EQ(p.GetItemText(res::IDC_PASSWORD), std::string(kModulePassword) + "c");
        EXPECT_EQ(sim.ConnectionCount(), 1);
        // Takes the typed c out again; otherwise the next connect would send a wrong password.
        p.SetItemText(res::IDC_PASSWORD, kModulePassword);

        // Any push button will do: with the focus on Clear 3, the bare letters must act on
        // Connect, Refresh and Disconnect and not on Clear 3.
        p.SetFocusToItem(res::IDC_CLEAR3);
        PressKey(p, Qt::Key_C);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(sim.ConnectionCount(), 2);
        PressKey(p, Qt::Key_R);
        ASSERT_TRUE(WaitUntilIdle(p));
        // Two polls from the first connection, one from the second connect and one from this
        // Refresh.
        EXPECT_EQ(polls(), 4);
        PressKey(p, Qt::Key_D);
        EXPECT_EQ(StatusText(p), "OFF Line");
        EXPECT_EQ(Window(p)->result(), kNotEnded);
        PressKey(p, Qt::Key_E, Qt::AltModifier);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The setup fields and the 30 buttons after them form the first keyboard group; Exit
// shares its group with two captions and the logo, which take no focus.
TEST(WindowKeyboardTest, ArrowsMoveTheFocusWithinTheButtonsGroup) {
    // Order within the group follows the tab order, so Up from Connect reaches the password field.
    // Exit has no other control in its group that takes the focus, so the arrows leave it where it
    // is.
    const struct {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {res::IDC_CONNECT, Qt::Key_Down, res::IDC_DISCONNECT},
        {res::IDC_CONNECT, Qt::Key_Right, res::IDC_DISCONNECT},
        {res::IDC_CONNECT, Qt::Key_Up, res::IDC_PASSWORD},
        {res::IDC_CLEAR8, Qt::Key_Right, res::IDC_ON1},
        {res::IDC_ON1, Qt::Key_Left, res::IDC_CLEAR8},
        {res::IDC_OFF8, Qt::Key_Down, res::IDC_ADDRESS},  // wraps within the group
        {res::IDC_EXIT, Qt::Key_Down, res::IDC_EXIT},
        {res::IDC_EXIT, Qt::Key_Up, res::IDC_EXIT},
    };
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        for (const auto& c : cases) {
            SCOPED_TRACE(ControlName(c.from).toStdString() + " key " + std::to_string(c.key));
            // Each case sets its own starting point, so a failure in one does not shift those
            // after it.
            p.SetFocusToItem(c.from);
            PressKey(p, c.key);
            EXPECT_EQ(FocusedName(p), ControlName(c.to));
        }
        // In an edit field the arrows move the caret, not the focus.
        p.SetFocusToItem(res::IDC_PORT);
        PressKey(p, Qt::Key_Down);
        EXPECT_EQ(FocusedName(p), ControlName(res::IDC_PORT));
    });
}

TEST(WindowKeyboardTest, F1OpensTheInstalledHelpPageOnlyWithoutShiftCtrlOrAlt) {
    const HelpPlaces places("Quorvel");
    const std::string helpPage = places.Write(res::kHelpPageFromExecutable);
    // Declared before the launcher hook that holds it by reference, so it outlives the hook.
    std::vector<std::string> requests;
    // Stands in for opening a viewer: it notes the path and returns true, the answer for a
    // successful start, so no error box is expected.
    const testsupport::ScopedHelpLauncher helpLauncher([&](const std::string& path) {
        requests.push_back(path);
        return true;
    });
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // Each modifier is tried alone, then Shift and Ctrl together. The check that nothing was
        // requested comes before the first plain F1, so a stray request cannot hide among the
        // expected ones.
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
              Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
            PressKey(p, Qt::Key_F1, modifiers);
        }
        EXPECT_TRUE(requests.empty());
        PressKey(p, Qt::Key_F1);  // from the address field
        p.SetFocusToItem(res::IDC_ON4);
        PressKey(p, Qt::Key_F1);
        EXPECT_EQ(Window(p)->result(), kNotEnded);
    });
    // Two requests for the same page, one from an edit field and one from a button: the help does
    // not depend on which control has the focus.
    EXPECT_EQ(requests, (std::vector<std::string>{helpPage, helpPage}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
