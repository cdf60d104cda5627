// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "TestDialog.h"
#include "platform/ui/TemplateRegistry.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/qt/ControlFactory.h"
#include "platform/ui/qt/DialogUnits.h"

namespace ui_test {
namespace {

using namespace platform;
using namespace platform::qt;

class DialogCreationTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestTemplate(); }

    // Runs `inspect` on the live window, then closes it.
    void Inspect(const std::function<void(RecordingDialog&)>& inspect) {
        RecordingDialog dialog;
        // The checks have to run from inside the modal loop, since the window exists only while it
        // runs. An ASSERT that fails in `inspect` leaves only that function, so EndDialog is still
        // reached and the loop does not hang.
        RunModal(dialog, [&] {
            inspect(dialog);
            dialog.EndDialog(1);
        });
    }
};

TEST_F(DialogCreationTest, EveryControlGetsItsKindNameAndGeometryInPixels) {
    Inspect([](RecordingDialog& dialog) {
        const DialogTemplate* layout = FindDialogTemplate(kTestTemplateId);
        // Measured from the font the window really got, so the expected pixels hold on machines
        // with different fonts.
        const BaseUnits base = BaseUnitsOf(Window(dialog)->font());
        const std::vector<QWidget*> controls = ControlsOf(dialog);
        // Must stop here on a mismatch, because the loop indexes both lists with the same `i` and
        // relies on their common order.
        ASSERT_EQ(controls.size(), layout->controls.size());
        for (size_t i = 0; i < layout->controls.size(); ++i) {
            const ControlTemplate& control = layout->controls[i];
            QWidget* widget = controls[i];
            SCOPED_TRACE(widget->objectName().toStdString());
            // The second argument is the control's position counted from 1, which is what names a
            // control such as "ctl#7"; one with an id, such as 20, is named "ctl20".
            EXPECT_EQ(widget->objectName(), ControlObjectName(control, static_cast<int>(i) + 1));
            const QRect expected =
                DialogRectToPixels(control.x, control.y, control.cx, control.cy, base);
            EXPECT_EQ(widget->pos(), expected.topLeft());
            // A picture takes the size of its bitmap and not that of the template, so only its
            // position can be compared here.
            if (control.kind != ControlKind::Picture) {
                EXPECT_EQ(widget->size(), expected.size());
            }
            // The cast gives null for another widget class. Labels and pictures are both QLabel,
            // so this check cannot tell those two apart.
            const bool kindMatches =
                (control.kind == ControlKind::Edit && qobject_cast<QLineEdit*>(widget)) ||
                (control.kind == ControlKind::PushButton && qobject_cast<QPushButton*>(widget)) ||
                (control.kind == ControlKind::GroupBox && qobject_cast<QGroupBox*>(widget)) ||
                (control.kind == ControlKind::Label && qobject_cast<QLabel*>(widget)) ||
                (control.kind == ControlKind::Picture && qobject_cast<QLabel*>(widget));
            EXPECT_TRUE(kindMatches);
        }
        // Index 6 is the seventh control, hence "ctl#7".
        EXPECT_EQ(Window(dialog)->findChild<QWidget*>("ctl#7"), controls[6]);
        EXPECT_EQ(Control(dialog, kApply)->objectName(), "ctl20");
    });
}

TEST_F(DialogCreationTest, EditStylesFollowTheTemplate) {
    Inspect([](RecordingDialog& dialog) {
        auto* plain = qobject_cast<QLineEdit*>(Control(dialog, kFirstEdit));
        auto* password = qobject_cast<QLineEdit*>(Control(dialog, kPasswordEdit));
        auto* readOnly = qobject_cast<QLineEdit*>(Control(dialog, kReadOnlyEdit));
        EXPECT_TRUE(plain->hasFrame());
        EXPECT_FALSE(plain->isReadOnly());
        EXPECT_EQ(plain->echoMode(), QLineEdit::Normal);

        password->setText("abc");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(password->displayText(), "***");
        // The masking concerns only what is displayed; the program still reads the real
        // characters.
        EXPECT_EQ(password->text(), "abc");

        EXPECT_TRUE(readOnly->isReadOnly());
        EXPECT_FALSE(readOnly->hasFrame());
        EXPECT_TRUE(readOnly->styleSheet().contains("border-style"));
    });
}

TEST_F(DialogCreationTest, ButtonsLabelsGroupBoxAndPictureLookAsTheTemplateSays) {
    Inspect([](RecordingDialog& dialog) {
        auto* connect = qobject_cast<QPushButton*>(Control(dialog, kConnect));
        EXPECT_EQ(connect->text(), "&Connect");
        // Qt makes push buttons in a dialog auto-default unless told otherwise, and the Enter key
        // would then press one of them by itself.
        EXPECT_FALSE(connect->autoDefault());
        EXPECT_FALSE(connect->isDefault());
        // Qt derives a shortcut from the "&" whenever the text is set, so it has to be removed
        // after the text. The text itself keeps its "&".
        EXPECT_TRUE(connect->shortcut().isEmpty());

        auto* right = Window(dialog)->findChild<QLabel*>("ctl#7");
        auto* left = Window(dialog)->findChild<QLabel*>("ctl#11");
        EXPECT_TRUE(right->alignment() & Qt::AlignRight);
        EXPECT_TRUE(left->alignment() & Qt::AlignLeft);
        EXPECT_EQ(left->text(), "L&eft");
        // Qt would otherwise guess the format, and a caption that looks like markup would be
        // rendered instead of shown as written.
        EXPECT_EQ(left->textFormat(), Qt::PlainText);

        auto* frame = Window(dialog)->findChild<QGroupBox*>("ctl#12");
        EXPECT_EQ(frame->title(), "Frame");
        // The box is a sibling of the controls it surrounds, not their parent, so their positions
        // stay relative to the window.
        EXPECT_EQ(frame->parentWidget(), Window(dialog));
        // Qt keeps child widgets in stacking order with the lowest first. Higher up, the box would
        // lie over the controls inside its frame and take their mouse clicks.
        EXPECT_EQ(Window(dialog)->children().indexOf(frame), 0) << "group box must be lowest";

        auto* picture = qobject_cast<QLabel*>(Control(dialog, kPicture));
        EXPECT_EQ(picture->size(), QSize(20, 10)) << "the bitmap's own size";
        EXPECT_EQ(picture->pixmap().size(), QSize(20, 10));
    });
}

TEST_F(DialogCreationTest, WindowHasFixedClientSizeCaptionAndDialogFrame) {
    Inspect([](RecordingDialog& dialog) {
        const QDialog& window = *Window(dialog);
        const BaseUnits base = BaseUnitsOf(window.font());
        const QSize client(HorizontalUnitsToPixels(270, base), VerticalUnitsToPixels(120, base));
        EXPECT_EQ(window.size(), client);
        // Equal minimum and maximum sizes are what keeps the operator from resizing the window.
        EXPECT_EQ(window.minimumSize(), client);
        EXPECT_EQ(window.maximumSize(), client);
        EXPECT_EQ(window.windowTitle(), "Test Panel");
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window.isWindow());
        EXPECT_TRUE(window.isVisible());
    });
}

TEST_F(DialogCreationTest, WindowIsCentredOnItsScreensWorkArea) {
    Inspect([](RecordingDialog& dialog) {
        const QDialog& window = *Window(dialog);
        const QRect area = window.screen()->availableGeometry();
        // The frame is centred, caption and borders included, not just the client area.
        const QRect frame = window.frameGeometry();
        const PixelPoint centred =
            CentredOrigin({frame.width(), frame.height()},
                          {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()});
        EXPECT_EQ(frame.topLeft(), QPoint(centred.x, centred.y));
        // Catches a window that was never moved from the screen's corner.
        EXPECT_NE(frame.topLeft(), QPoint(0, 0));
    });
}

TEST_F(DialogCreationTest, FirstTabStopHasTheFocusWithItsTextSelected) {
    RecordingDialog dialog;
    QString focus;
    QString selected;
    RunModal(dialog, [&] {
        // Read while the dialog runs, since the focus is gone along with the window afterwards.
        focus = FocusName(dialog);
        dialog.EndDialog(1);
    });
    EXPECT_EQ(focus, "ctl1");

    // Text placed during the initialisation is selected when the focus arrives.
    class Prefilled : public RecordingDialog {
      protected:
        // The text goes in before the focus is given. If the focus came first, it would select an
        // empty field and the later text would stay unselected.
        bool OnInitDialog() override {
            SetItemText(kFirstEdit, "127.0.0.1");
            return true;
        }
    } prefilled;
    RunModal(prefilled, [&] {
        selected = qobject_cast<QLineEdit*>(Control(prefilled, kFirstEdit))->selectedText();
        prefilled.EndDialog(1);
    });
    EXPECT_EQ(selected, "127.0.0.1");
}

}  // namespace
}  // namespace ui_test
