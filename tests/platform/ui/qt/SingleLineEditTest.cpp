// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "TestDialog.h"

namespace ui_test {
namespace {

// Whatever goes into a single-line edit, only the part before its first line break stays,
// so a typed password can never put a second line on the wire.
TEST(SingleLineEditTest, InsertedTextKeepsOnlyItsFirstLine) {
    const struct {
        const char* before;
        int cursor;
        const char* inserted;
        const char* after;
    } cases[] = {
        {"", 0, "one\ntwo", "one"},  {"ab", 2, "x\r\ny", "abx"}, {"ab", 1, "x\ny", "axb"},
        {"abc", 1, "x\nbc", "axbc"}, {"ab", 1, "\nzz", "ab"},    {"ab", 1, "plain", "aplainb"},
    };
    RegisterTestTemplate();
    RecordingDialog dialog;
    RunModal(dialog, [&] {
        auto* edit = qobject_cast<QLineEdit*>(Control(dialog, kPasswordEdit));
        dialog.SetFocusToItem(kPasswordEdit);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.inserted);
            edit->setText(c.before);
            edit->setCursorPosition(c.cursor);
            QGuiApplication::clipboard()->setText(c.inserted);
            PressKey(dialog, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text(), c.after);

            edit->setText(c.before);
            edit->setCursorPosition(c.cursor);
            edit->insert(c.inserted);
            EXPECT_EQ(edit->text(), c.after);
        }
        dialog.SetItemText(kFirstEdit, "first\nsecond");
        EXPECT_EQ(dialog.GetItemText(kFirstEdit), "first");
        dialog.EndDialog(1);
    });
}

}  // namespace
}  // namespace ui_test
