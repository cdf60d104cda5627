// SPDX-License-Identifier: MIT
// The Qt window's shortcuts: mnemonics, the arrows within a keyboard group, and F1.
#include <gtest/gtest.h>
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

// Presses keys in the running panel and checks what they set off. The mnemonics test drives a
// loopback module and reads the outcome from its transcript and connection count, the arrow test
// follows the name of the focused control, and the F1 test reads the recorded help requests. After
// a key that starts Connect or Refresh, WaitUntilIdle has to come before anything is counted.
constexpr char kShortcutModulePassword[] = "pw715";

constexpr int kNotEnded = 0;  // QDialog::result() while the modal run goes on

std::string StatusText(const CIoPanelDlg& panel) {
    return panel.GetItemText(res::IDC_STATUS);
}

// Searches on from one character after each hit, so overlapping hits count too: "aa" occurs twice
// in "aaa". The line to find must not be empty, or every position would count.
int Occurrences(const std::string& text, const std::string& line) {
    int count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

// Alt+letter works from anywhere; the letter alone only while a push button has the focus.
TEST(WindowKeyboardTest, MnemonicsPressConnectDisconnectRefreshAndExit) {
    LoopbackModule module(kShortcutModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    auto& sim = module.Sim();
    // One get_input1 stands for one round of readings: Connect adds one and Refresh adds one. The
    // newline keeps a longer command that starts the same way out of the count.
    const auto polls = [&] { return Occurrences(sim.Transcript(), "get_input1\n"); };
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        PressKey(p, Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(sim.ConnectionCount(), 1);
        EXPECT_EQ(StatusText(p), "ON Line");
        EXPECT_EQ(polls(), 1);

        PressKey(p, Qt::Key_R, Qt::AltModifier);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(polls(), 2);
        PressKey(p, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(StatusText(p), "OFF Line");
        // The status is checked at once, but the module may note the quit a little later, hence
        // the wait of up to 5 seconds.
        EXPECT_TRUE(sim.WaitForTranscript(
            [](const std::string& t) { return t.ends_with("quit\n"); }, std::chrono::seconds(5)));

        p.SetFocusToItem(res::IDC_PASSWORD);
        PressKey(p, Qt::Key_C);  // typed into the field, no Connect
        EXPECT_EQ(p.GetItemText(res::IDC_PASSWORD), std::string(kShortcutModulePassword) + "c");
        EXPECT_EQ(sim.ConnectionCount(), 1);
        // Takes the typed letter off again, since the Connect further down needs the module's own
        // password.
        p.SetItemText(res::IDC_PASSWORD, kShortcutModulePassword);

        p.SetFocusToItem(res::IDC_CLEAR3);
        PressKey(p, Qt::Key_C);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(sim.ConnectionCount(), 2);
        PressKey(p, Qt::Key_R);
        ASSERT_TRUE(WaitUntilIdle(p));
        // The transcript runs on across connections: two Connects and two Refreshes make 4.
        EXPECT_EQ(polls(), 4);
        PressKey(p, Qt::Key_D);
        EXPECT_EQ(StatusText(p), "OFF Line");
        // Exit comes last because it ends the run; this check shows that no key before it did.
        EXPECT_EQ(Window(p)->result(), kNotEnded);
        PressKey(p, Qt::Key_E, Qt::AltModifier);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The setup fields and the 30 buttons after them form the first keyboard group; Exit
// shares its group with two captions and the logo, which take no focus.
TEST(WindowKeyboardTest, ArrowsMoveTheFocusWithinTheButtonsGroup) {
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
            // Each case sets its own starting focus, so none depends on where the one before
            // ended.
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
    // The help places and the request recorder are made before the panel and so outlive it.
    const HelpPlaces places("Quorvel");
    const std::string helpPage = places.Write(res::kHelpPageFromExecutable);
    const testsupport::RecordedHelpRequests requests;
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // The presses with modifiers come first, so one look at an empty list covers all four.
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
              Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
            PressKey(p, Qt::Key_F1, modifiers);
        }
        EXPECT_TRUE(requests.Paths().empty());
        PressKey(p, Qt::Key_F1);  // from the address field
        // Pressed from a button as well as an edit field, to show that F1 does not depend on which
        // has the focus.
        p.SetFocusToItem(res::IDC_ON4);
        PressKey(p, Qt::Key_F1);
        EXPECT_EQ(Window(p)->result(), kNotEnded);
    });
    EXPECT_EQ(requests.Paths(), (std::vector<std::string>{helpPage, helpPage}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
