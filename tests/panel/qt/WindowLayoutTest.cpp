// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cstdint>

#include "res/PanelTemplate.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelKeys.h"
#include "tests/panel/qt/PanelWidgets.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

// Runs the panel in Qt and holds its window against the control table and fixed expectations:
// geometry, kinds, texts, colours, frame, icon and starting state. Each test hands RunPanel a
// lambda that inspects the live window. The table counts in dialog units, so ScaleOf measures the
// window's own font and ToPixels turns units into pixels; the expected rectangles thus follow the
// font in use. An ASSERT inside a lambda leaves only that lambda.
struct Scale {
    int x;  // average width of the dialog font's letters, pixels
    int y;  // the font's height, pixels
};

// A dialog unit is a quarter of the average letter width across, an eighth of the font's
// height down; products are rounded half away from zero.
Scale ScaleOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Adding 26, half of the 52 letters, rounds the average to the nearest pixel: 340 pixels of
    // letters give 366 / 52 = 7, where plain division would give 6.
    return {(metrics.horizontalAdvance(letters) + 26) / 52, metrics.height()};
}

// Adds half the divisor before the integer division, so a half rounds up for products of zero or
// more: 7 units at base 6 and divisor 4 give (42 + 2) / 4 = 11 for 10.5.
int ToPixels(int units, int base, int divisor) {
    return (units * base + divisor / 2) / divisor;
}

// Rounds position and size each on its own, so the right edge is rounded left plus rounded width.
// With base 6, x = 1 and cx = 1 give 2 + 2 = 4, while rounding the edge at 2 units would give 3.
QRect ExpectedRect(const ControlTemplate& c, Scale s) {
    return QRect(ToPixels(c.x, s.x, 4), ToPixels(c.y, s.y, 8), ToPixels(c.cx, s.x, 4),
                 ToPixels(c.cy, s.y, 8));
}

// A Label and a Picture are both a QLabel, and the pixmap tells them apart: a picture without its
// pixmap fails as a Picture. A null widget matches no kind, because qobject_cast passes null
// through.
bool KindMatches(ControlKind kind, const QWidget* widget) {
    switch (kind) {
        case ControlKind::Edit:
            return qobject_cast<const QLineEdit*>(widget) != nullptr;
        case ControlKind::PushButton:
            return qobject_cast<const QPushButton*>(widget) != nullptr;
        case ControlKind::GroupBox:
            return qobject_cast<const QGroupBox*>(widget) != nullptr;
        case ControlKind::Label:
            return qobject_cast<const QLabel*>(widget) != nullptr &&
                   qobject_cast<const QLabel*>(widget)->pixmap().isNull();
        case ControlKind::Picture:
            return qobject_cast<const QLabel*>(widget) != nullptr &&
                   !qobject_cast<const QLabel*>(widget)->pixmap().isNull();
    }
    return false;
}

void ExpectEditStyles(const ControlTemplate& c, const QLineEdit& edit) {
    EXPECT_EQ(edit.isReadOnly(), (c.style & platform::kReadOnly) != 0);
    EXPECT_EQ(edit.echoMode(),
              (c.style & platform::kPassword) != 0 ? QLineEdit::Password : QLineEdit::Normal);
    EXPECT_EQ(edit.hasFrame(), (c.style & platform::kBorder) != 0);
}

void ExpectShownText(const ControlTemplate& c, const QWidget* widget) {
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        EXPECT_EQ(button->text(), c.text);
        // Qt gives push buttons inside a QDialog autoDefault unless told otherwise, and such a
        // button would take Enter when focused. Both flags must therefore be off.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        EXPECT_EQ(group->title(), c.text);
    } else if (const auto* label = qobject_cast<const QLabel*>(widget);
               label != nullptr && c.kind == ControlKind::Label) {
        EXPECT_EQ(label->text(), c.text);
        // Drops the vertical flags, so that only left or right is compared. A Picture is a QLabel
        // too, but the kind test keeps it out of this branch.
        const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
        EXPECT_EQ(horizontal,
                  (c.style & platform::kRightAligned) != 0 ? Qt::AlignRight : Qt::AlignLeft);
    }
}

TEST(WindowLayoutTest, EveryControlStandsWhereTheTableSaysWithItsKindTextAndStyles) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        const Scale scale = ScaleOf(Window(p)->font());
        const std::vector<QWidget*> widgets = platform::qt::ControlsOf(p);
        // Widget i is compared with table row i, so the counts must agree before the loop indexes
        // the table, and ControlsOf has to give the widgets in table order.
        ASSERT_EQ(widgets.size(), res::kPanelControls.size());
        for (size_t i = 0; i < widgets.size(); ++i) {
            const ControlTemplate& c = res::kPanelControls[i];
            const QWidget* widget = widgets[i];
            SCOPED_TRACE("control " + std::to_string(i + 1) + " id " + std::to_string(c.id));
            EXPECT_TRUE(KindMatches(c.kind, widget));
            EXPECT_TRUE(widget->isVisible());
            EXPECT_TRUE(widget->isEnabled());
            const QRect expected = ExpectedRect(c, scale);
            // The picture takes only its corner from the table; its size stays 140 by 74 pixels
            // whatever the font's scale.
            if (c.kind == ControlKind::Picture) {
                EXPECT_EQ(widget->geometry(), QRect(expected.topLeft(), QSize(140, 74)));
            } else {
                EXPECT_EQ(widget->geometry(), expected);
            }
            if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
                ExpectEditStyles(c, *edit);
            } else {
                ExpectShownText(c, widget);
            }
            if (c.id != platform::kNoControlId) {
                EXPECT_EQ(Control(p, c.id), widget);
            }
        }
    });
}

// Captions and button texts fit their controls in the dialog font, so none is cut off.
TEST(WindowLayoutTest, NoCaptionOrButtonTextIsClipped) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        const QFontMetrics metrics(Window(p)->font());
        for (QWidget* widget : platform::qt::ControlsOf(p)) {
            SCOPED_TRACE(widget->objectName().toStdString());
            if (const auto* label = qobject_cast<QLabel*>(widget);
                label && label->pixmap().isNull()) {
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
                EXPECT_LE(metrics.height(), label->height());
            } else if (const auto* button = qobject_cast<QPushButton*>(widget)) {
                // The ampersand marks the mnemonic and is not drawn, so "&Exit" is measured as
                // "Exit".
                const QString shown = QString(button->text()).remove('&');
                // Leaves 8 pixels for the button's edges, and the comparison is strict: a button
                // 60 wide takes text of at most 51.
                EXPECT_LT(metrics.horizontalAdvance(shown), button->width() - 8);
                EXPECT_LT(metrics.height(), button->height());
            }
        }
    });
}

// Without a frame of its own the status field shows a thin sunken edge.
TEST(WindowLayoutTest, StatusFieldShowsAStaticEdgeInsteadOfABorder) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        QWidget* status = Control(p, res::IDC_STATUS);
        const QImage look = status->grab().toImage();
        const int midX = look.width() / 2;
        const int midY = look.height() / 2;
        const QRgb mid = Window(p)->palette().color(QPalette::Mid).rgb();
        const QRgb light = Window(p)->palette().color(QPalette::Light).rgb();
        // With equal colours the checks below could not tell a sunken edge from a raised or flat
        // one.
        ASSERT_NE(mid, light);
        // Dark at the top and left with light at the bottom and right reads as sunken; the reverse
        // would look raised.
        EXPECT_EQ(look.pixel(midX, 0), mid);
        EXPECT_EQ(look.pixel(0, midY), mid);
        EXPECT_EQ(look.pixel(midX, look.height() - 1), light);
        EXPECT_EQ(look.pixel(look.width() - 1, midY), light);
    });
}

// The operator sees at a glance which fields take typing: only those are white.
TEST(WindowLayoutTest, ReadOnlyFieldsWearTheDialogColourAndTheOthersTheInputColour) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        const QRgb dialogColour = Window(p)->palette().color(QPalette::Window).rgb();
        const QRgb inputColour = Window(p)->palette().color(QPalette::Base).rgb();
        ASSERT_NE(dialogColour, inputColour);
        for (QWidget* widget : platform::qt::ControlsOf(p)) {
            if (const auto* edit = qobject_cast<QLineEdit*>(widget)) {
                SCOPED_TRACE(edit->objectName().toStdString());
                const QImage look = widget->grab().toImage();
                // Samples near the right end at half height to miss the frame: x = 95 in a field
                // 100 wide. Text reaching that far would be read instead of the background.
                const QRgb inside = look.pixel(look.width() - 5, look.height() / 2);
                EXPECT_EQ(inside, edit->isReadOnly() ? dialogColour : inputColour);
            }
        }
    });
}

TEST(WindowLayoutTest, WindowHasTheTemplateSizeCaptionAndAFixedFrameWithoutMinMaxBoxes) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        const Scale scale = ScaleOf(Window(p)->font());
        const QSize expected(ToPixels(388, scale.x, 4), ToPixels(218, scale.y, 8));
        EXPECT_EQ(Window(p)->size(), expected);
        EXPECT_EQ(Window(p)->minimumSize(), expected);
        EXPECT_EQ(Window(p)->maximumSize(), expected);
        EXPECT_EQ(Window(p)->windowTitle(), "ZR715 Quorvel 1.00");
        // The type is compared under its mask because Qt::Dialog contains the Qt::Window bit: a
        // plain bit test would accept a dialog as well.
        const Qt::WindowFlags flags = Window(p)->windowFlags();
        // The main window: a window of its own, with a taskbar button, not a transient dialog.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(Window(p)->parentWidget(), nullptr);
        // No font of that name here: the system's sans font at the template's size.
        EXPECT_EQ(Window(p)->font().pointSize(), 8);
    });
}

TEST(WindowLayoutTest, WindowIsCentredOnTheWorkAreaOfItsScreen) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        const QRect area = Window(p)->screen()->availableGeometry();
        const QRect frame = Window(p)->frameGeometry();
        // Right and bottom are worked out from the size because QRect::right() and bottom() give
        // one less. An area from 0 to 1920 and a frame 680 wide put the left at 960 - 340 = 620.
        const int left = area.left(), right = area.left() + area.width();
        const int top = area.top(), bottom = area.top() + area.height();
        ASSERT_LE(frame.width(), area.width());
        ASSERT_LE(frame.height(), area.height());
        EXPECT_EQ(frame.topLeft(), QPoint((left + right) / 2 - frame.width() / 2,
                                          (top + bottom) / 2 - frame.height() / 2));
    });
}

TEST(WindowLayoutTest, WindowIconIsIcon128AtBothSizes) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        const QList<QSize> sizes = Window(p)->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
        const QImage shown = Window(p)->windowIcon().pixmap(QSize(32, 32)).toImage();
        const QImage resource = platform::qt::QIconOf(p.m_hIcon).pixmap(QSize(32, 32)).toImage();
        // Two null images would compare equal, so the comparison below needs this. It brings both
        // sides to one format because QImage treats different formats as unequal.
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  resource.convertToFormat(QImage::Format_ARGB32));
    });
}

TEST(WindowLayoutTest, StartsWithTheAddressSelectedThePort6000AndEveryButtonEnabled) {
    // The lambda copies focus, selection and port out while the window runs. The panel object
    // outlasts the run, so m_strAddress can still be read afterwards.
    QString focused;
    QString selected;
    QString port;
    int enabledButtons = 0;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        focused = window_test::FocusedName(p);
        selected = qobject_cast<QLineEdit*>(Control(p, res::IDC_ADDRESS))->selectedText();
        port = QString::fromStdString(p.GetItemText(res::IDC_PORT));
        for (QWidget* widget : platform::qt::ControlsOf(p)) {
            if (qobject_cast<QPushButton*>(widget) != nullptr && widget->isEnabled()) {
                ++enabledButtons;
            }
        }
    });
    EXPECT_EQ(focused, window_test::ControlName(res::IDC_ADDRESS));
    EXPECT_EQ(selected, QString::fromStdString(panel.m_strAddress));  // the factory address
    // An empty address would match an empty selection, so the check above needs this one.
    EXPECT_FALSE(selected.isEmpty());
    EXPECT_EQ(port, "6000");
    EXPECT_EQ(enabledButtons, 28);
}

}  // namespace
