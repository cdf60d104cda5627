// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QImage>

#include "TestDialog.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/qt/ImageResources.h"

namespace ui_test {
namespace {

// A minimised window paints only its icon, centred on its client area.
TEST(MinimisedPaintTest, DrawsTheWindowIconCentredOnAnErasedBackground) {
    RegisterTestTemplate();
    RecordingDialog dialog;
    const QIcon icon = platform::qt::LoadIconResource(kTestIconId);  // one colour at 32x32
    // The icon has one colour at this size, so any pixel would do as the reference for the checks
    // below.
    const QColor iconColour = icon.pixmap(32, 32).toImage().pixelColor(16, 16);
    QImage painted;
    QSize size;
    QColor background;
    RunModal(dialog, [&] {
        dialog.SetIcons(platform::Icon::FromResource(kTestIconId));
        QDialog& window = *Window(dialog);
        window.showMinimized();
        // Where the platform ignores the request, `painted` stays null and the dialog is still
        // ended normally. The skip is issued after the run, once the modal loop has finished.
        if (window.isMinimized()) {
            // The window's own painting, without its controls drawn over it.
            size = window.size();
            background = window.palette().window().color();
            painted = QImage(size, QImage::Format_ARGB32);
            // Starts out transparent, so a pixel the window never painted cannot pass for the
            // opaque background colour.
            painted.fill(Qt::transparent);
            window.render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        }
        dialog.EndDialog(1);
    });
    if (painted.isNull()) {
        GTEST_SKIP() << "this platform does not minimise windows";
    }
    const platform::PixelPoint origin =
        platform::MinimisedIconOrigin({size.width(), size.height()}, {32, 32});
    const QPoint corner(origin.x, origin.y);
    // The icon covers offsets 0 to 31 from its origin. Offsets 1 and 30 lie just inside opposite
    // corners, and -2 and 33 just outside, so an icon shifted by a few pixels or drawn at another
    // size fails one of the four checks.
    EXPECT_EQ(painted.pixelColor(corner + QPoint(1, 1)), iconColour);
    EXPECT_EQ(painted.pixelColor(corner + QPoint(30, 30)), iconColour);
    EXPECT_NE(painted.pixelColor(corner - QPoint(2, 2)), iconColour);
    EXPECT_NE(painted.pixelColor(corner + QPoint(33, 33)), iconColour);
    EXPECT_EQ(painted.pixelColor(1, 1), background);
    // Compares a pixel near the window's corner with one just left of the icon at half its height,
    // so the background must be the same right up to the icon.
    EXPECT_EQ(painted.pixelColor(1, 1), painted.pixelColor(corner.x() - 2, corner.y() + 16));
}

}  // namespace
}  // namespace ui_test
