// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "TestDialog.h"
#include "platform/ui/MessageBox.h"

namespace ui_test {
namespace {

using namespace platform;

class DialogItemsTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestTemplate(); }
    // The hook is shared by the whole process and refers to a test's locals, so it must not last
    // into the next test.
    void TearDown() override { SetMessageBoxHook({}); }

    // Runs `body` with the window up and then ends the dialog. The dialog object lives on in the
    // fixture, so what it recorded can be checked afterwards.
    void WithDialog(const std::function<void()>& body) {
        RunModal(dialog, [&] {
            body();
            dialog.EndDialog(1);
        });
    }

    RecordingDialog dialog;
};

TEST_F(DialogItemsTest, TextsAreReadWholeOrCutAndWrittenByControlId) {
    WithDialog([&] {
        dialog.SetItemText(kFirstEdit, "127.0.0.10");
        EXPECT_EQ(dialog.GetItemText(kFirstEdit), "127.0.0.10");
        // The second argument is the largest number of characters to return: 3 gives "127", 100
        // gives the whole text, and 0 gives nothing rather than meaning "no limit".
        EXPECT_EQ(dialog.GetItemText(kFirstEdit, 3), "127");
        EXPECT_EQ(dialog.GetItemText(kFirstEdit, 100), "127.0.0.10");
        EXPECT_EQ(dialog.GetItemText(kFirstEdit, 0), "");
        // The ten characters of the address alone, with no terminator counted in.
        EXPECT_EQ(dialog.GetItemText(kFirstEdit).size(), 10u);
        EXPECT_EQ(dialog.GetEditLine(kFirstEdit, 5), "127.0");
        EXPECT_EQ(dialog.GetItemText(kConnect), "&Connect");
        dialog.SetItemText(kConnect, "&Go");
        EXPECT_EQ(dialog.GetItemText(kConnect), "&Go");
        // No control has this id. Reading gives an empty text and writing does nothing, so callers
        // need not check first.
        EXPECT_EQ(dialog.GetItemText(4711), "");
        EXPECT_EQ(Control(dialog, 4711), nullptr);
        EXPECT_EQ(Control(dialog, kNoControlId), nullptr);
        dialog.SetItemText(4711, "ignored");
    });
    // The window is gone by now. The text is dropped, not saved up for a later run, and reading
    // gives an empty string.
    dialog.SetItemText(kFirstEdit, "no window");
    EXPECT_EQ(dialog.GetItemText(kFirstEdit), "");
}

TEST_F(DialogItemsTest, PictureKeepsItsImageWhenGivenText) {
    WithDialog([&] {
        // A QLabel gives up its pixmap as soon as it is given a text, so the write has to be
        // passed over for pictures.
        dialog.SetItemText(kPicture, "pictures show no text");
        auto* picture = qobject_cast<QLabel*>(Control(dialog, kPicture));
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(dialog.GetItemText(kPicture), "");
    });
}

TEST_F(DialogItemsTest, FocusAndSelectAllActOnTheNamedControl) {
    WithDialog([&] {
        dialog.SetItemText(kPasswordEdit, "6000x");
        dialog.SetFocusToItem(kPasswordEdit);
        dialog.SelectAllText(kPasswordEdit);
        auto* edit = qobject_cast<QLineEdit*>(Control(dialog, kPasswordEdit));
        EXPECT_EQ(FocusName(dialog), "ctl2");
        EXPECT_EQ(edit->selectionStart(), 0);
        // All five characters of "6000x", counted from position 0.
        EXPECT_EQ(edit->selectionLength(), 5);
    });
}

TEST_F(DialogItemsTest, MessagesAreOwnedByTheDialogAndBearTheApplicationName) {
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHook([&](const MessageBoxRequest& request) { boxes.push_back(request); });
    WithDialog([&] {
        // With no caption given, the application's name is used, as the first box below shows.
        dialog.ShowMessage("Unable to connect to server.", MessageIcon::None);
        dialog.ShowMessage("Password Error", MessageIcon::Error, "Warning");
    });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Unable to connect to server.");
    EXPECT_EQ(boxes[0].caption, ApplicationName());
    EXPECT_EQ(boxes[0].icon, MessageIcon::None);
    EXPECT_EQ(boxes[0].owner, &dialog);
    EXPECT_EQ(boxes[1].caption, "Warning");
    EXPECT_EQ(boxes[1].icon, MessageIcon::Error);
}

// A text the program writes is no news to anyone; what the operator types is an edit.
TEST_F(DialogItemsTest, OnlyTheOperatorsTypingReachesTheHandlersAsAChange) {
    int changes = 0;
    WithDialog([&] {
        auto* edit = qobject_cast<QLineEdit*>(Control(dialog, kFirstEdit));
        // Qt sends textChanged for any change, the program's own included, so a count of 0 after
        // SetItemText shows that the write keeps the widget's signals back. The one typed key then
        // brings the count to 1 and enters the control once in `edits`.
        QObject::connect(edit, &QLineEdit::textChanged, [&] { ++changes; });
        dialog.SetItemText(kFirstEdit, "quiet");
        EXPECT_EQ(dialog.GetItemText(kFirstEdit), "quiet");
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(dialog.edits.empty());
        dialog.SetFocusToItem(kFirstEdit);
        QTest::keyClicks(edit, "x");
    });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dialog.edits, std::vector<int>{kFirstEdit});
}

TEST_F(DialogItemsTest, BusyCursorShowsWhileBusyAndGoesWithTheDialog) {
    // A cursor left over from an earlier test would make the checks below meaningless.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        RecordingDialog busy;
        busy.ShowBusy(true);
        // Qt stacks override cursors, and two pushes would need two restores. The dialog must
        // therefore push only when it was not busy already, so that one ShowBusy(false) clears it.
        busy.ShowBusy(true);  // said twice, taken back once
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        busy.ShowBusy(false);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Left busy on purpose: the end of the scope destroys the dialog, which must take its
        // cursor away with it. This dialog is never run, so no window is needed for that.
        busy.ShowBusy(true);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DialogItemsTest, IconsBecomeTheWindowIcon) {
    WithDialog([&] {
        dialog.SetIcons(platform::Icon::FromResource(kTestIconId));
        // Both sizes must arrive in the window icon, the larger first, so that neither has to be
        // scaled from the other.
        EXPECT_EQ(Window(dialog)->windowIcon().availableSizes(),
                  (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    });
}

}  // namespace
}  // namespace ui_test
