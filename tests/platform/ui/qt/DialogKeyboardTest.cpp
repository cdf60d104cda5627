// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLineEdit>

#include "TestDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/HelpPlaces.h"

namespace ui_test {
namespace {

using namespace platform;

// Drives a live modal dialog with synthetic key presses and checks where the focus goes, which
// button commands are recorded and when help is asked for. A test hands its steps to WithDialog,
// which runs them inside the modal loop through RunModal and then ends the dialog. Anything read
// from a control is copied into a local during the run, because the controls are gone afterwards;
// counters and recorded commands live in the dialog object and can be checked later. The help and
// message box hooks outlive a test, so TearDown clears both.
class DialogKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestTemplate(); }
    void TearDown() override {
        SetHelpLauncherHook({});
        SetMessageBoxHook({});
    }

    // Runs `body` on the live window and closes it afterwards with result 1.
    void WithDialog(const std::function<void()>& body) {
        RunModal(dialog, [&] {
            body();
            dialog.EndDialog(1);
        });
    }

    void FocusOn(int id) { dialog.SetFocusToItem(id); }

    // GoogleTest builds a new fixture for each test, so the counters and recorded commands start
    // afresh every time.
    RecordingDialog dialog;
};

// Eight forward steps cover the eight tab stops once. The focus starts in the first edit, so the
// ring begins at ctl2 and comes back to ctl1 last; ctl3, the read-only edit, has no tab stop and
// is passed over.
TEST_F(DialogKeyboardTest, TabRingVisitsTabStopsInTemplateOrderAndWrapsBothWays) {
    std::vector<QString> forward;
    std::vector<QString> backward;
    WithDialog([&] {
        for (int i = 0; i < 8; ++i) {
            PressKey(dialog, Qt::Key_Tab);
            forward.push_back(FocusName(dialog));
        }
        // Continues from ctl1, where the forward loop ended, so the first step back has to wrap to
        // ctl22.
        for (int i = 0; i < 2; ++i) {
            PressKey(dialog, Qt::Key_Tab, Qt::ShiftModifier);
            backward.push_back(FocusName(dialog));
        }
        // A backward tab can arrive as Tab with Shift or as a key of its own, Backtab. Both must
        // step back, so this one goes on from ctl21 to ctl20.
        PressKey(dialog, Qt::Key_Backtab);
        backward.push_back(FocusName(dialog));
    });
    const std::vector<QString> ring{"ctl2",  "ctl10", "ctl11", "ctl12",
                                    "ctl20", "ctl21", "ctl22", "ctl1"};
    EXPECT_EQ(forward, ring);
    EXPECT_EQ(backward, (std::vector<QString>{"ctl22", "ctl21", "ctl20"}));
}

TEST_F(DialogKeyboardTest, TabIntoAnEditSelectsItsWholeText) {
    QString selected;
    WithDialog([&] {
        dialog.SetItemText(kPasswordEdit, "secret");
        auto* edit = qobject_cast<QLineEdit*>(Control(dialog, kPasswordEdit));
        // Leaves the cursor inside the text with nothing selected, so a full selection afterwards
        // can only come from tabbing in. One Tab is enough, as this edit follows the first one in
        // the ring.
        edit->setCursorPosition(2);
        PressKey(dialog, Qt::Key_Tab);
        selected = edit->selectedText();
    });
    EXPECT_EQ(selected, "secret");
}

// Return in the first edit and keypad Enter in the read-only edit each count as OK, which gives 2.
// Return on a focused button sends that button's command instead and leaves the OK count alone.
TEST_F(DialogKeyboardTest, EnterPressesAFocusedButtonAndIsTheOkActionElsewhere) {
    WithDialog([&] {
        PressKey(dialog, Qt::Key_Return);
        FocusOn(kReadOnlyEdit);
        PressKey(dialog, Qt::Key_Enter);
        FocusOn(kDisconnect);
        PressKey(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.okCount, 2);
    EXPECT_EQ(dialog.commands, std::vector<int>{kDisconnect});
}

// PressKey sends both a press and a release, so the single recorded command shows that the two
// halves do not each trigger the button.
TEST_F(DialogKeyboardTest, SpacePressesTheFocusedButtonOnce) {
    WithDialog([&] {
        FocusOn(kPlain);
        PressKey(dialog, Qt::Key_Space);
    });
    EXPECT_EQ(dialog.commands, std::vector<int>{kPlain});
    EXPECT_EQ(dialog.okCount, 0);
}

// With Alt, a button's letter works even while an edit has the focus; without Alt it works only
// when a button has the focus, and Shift makes no difference there. Alt+C gives kConnect, plain A
// gives kApply and Shift+D gives kDisconnect, while Ctrl+C adds nothing.
TEST_F(DialogKeyboardTest, MnemonicsPressButtonsWithAltOrAloneOnAButton) {
    std::string typed;
    WithDialog([&] {
        PressKey(dialog, Qt::Key_C, Qt::AltModifier);  // focus in the first edit
        PressKey(dialog, Qt::Key_D);                   // a letter typed into the edit
        typed = dialog.GetItemText(kFirstEdit);
        PressKey(dialog, Qt::Key_E, Qt::AltModifier);  // a label's letter presses nothing
        PressKey(dialog, Qt::Key_Z, Qt::AltModifier);  // no such letter
        FocusOn(kSecond);
        PressKey(dialog, Qt::Key_A);
        PressKey(dialog, Qt::Key_D, Qt::ShiftModifier);
        PressKey(dialog, Qt::Key_C, Qt::ControlModifier);
    });
    EXPECT_EQ(typed, "d");
    EXPECT_EQ(dialog.commands, (std::vector<int>{kConnect, kApply, kDisconnect}));
}

// A group runs from one control marked kGroupStart to the next. From kSecond (ctl21), Right goes
// to ctl22, Down wraps to ctl20, Left wraps back to ctl22 and Up returns to ctl21. Moving the
// focus this way must not press a button, hence the empty command list.
TEST_F(DialogKeyboardTest, ArrowsOnAButtonMoveWithinItsGroupAndWrap) {
    std::vector<QString> visited;
    WithDialog([&] {
        FocusOn(kSecond);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            PressKey(dialog, key);
            visited.push_back(FocusName(dialog));
        }
        FocusOn(kConnect);
        PressKey(dialog, Qt::Key_Left);  // the read-only edit belongs to the first group
        visited.push_back(FocusName(dialog));
        PressKey(dialog, Qt::Key_Left);  // arrows in an edit stay with the edit
        visited.push_back(FocusName(dialog));
        FocusOn(kPlain);
        PressKey(dialog, Qt::Key_Right);  // wraps to the first edit of its group
        visited.push_back(FocusName(dialog));
    });
    EXPECT_EQ(visited,
              (std::vector<QString>{"ctl22", "ctl20", "ctl22", "ctl21", "ctl3", "ctl3", "ctl1"}));
    EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(DialogKeyboardTest, F1AsksForHelpOnlyWithoutModifiers) {
    const HelpPlaces places("Other.EXE");
    const std::string helpFile = places.Write("Other.HLP");
    std::vector<std::string> requests;
    // Returning true tells the caller that the file was opened, so no failure is reported. The
    // three presses with modifiers must add nothing, which leaves one request from the plain F1.
    SetHelpLauncherHook([&](const std::string& path) {
        requests.push_back(path);
        return true;
    });
    WithDialog([&] {
        for (Qt::KeyboardModifier modifier :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            PressKey(dialog, Qt::Key_F1, modifier);
        }
        PressKey(dialog, Qt::Key_F1);
    });
    EXPECT_EQ(requests, std::vector<std::string>{helpFile});
}

// Help can fail because the launcher refuses the file or because there is no file. Both must give
// the same text and icon with the dialog as owner, and the caption follows the application name
// that each HelpPlaces sets up.
TEST_F(DialogKeyboardTest, HelpThatCannotStartIsReportedOwnedByTheDialog) {
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& request) { boxes.push_back(request); });
    WithDialog([&] {
        {
            // A help file the desktop has no viewer for.
            const HelpPlaces places("Viewerless");
            places.Write("Viewerless.HLP");
            SetHelpLauncherHook([](const std::string&) { return false; });
            PressKey(dialog, Qt::Key_F1);
            SetHelpLauncherHook({});
        }
        {
            // No help file at all: the real desktop is never asked.
            const HelpPlaces places("NoSuchHelpForThisTest");
            dialog.OnHelp();
        }
    });
    // An assertion rather than an expectation, because boxes[0] and boxes[1] are read below.
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.text, "Failed to launch help.");
        EXPECT_EQ(box.icon, MessageIcon::Exclamation);
        EXPECT_EQ(box.owner, &dialog);
    }
    EXPECT_EQ(boxes[0].caption, "Viewerless");
    EXPECT_EQ(boxes[1].caption, "NoSuchHelpForThisTest");
}

}  // namespace
}  // namespace ui_test
