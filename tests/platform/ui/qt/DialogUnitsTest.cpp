// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "platform/ui/qt/DialogUnits.h"

namespace {

using namespace platform;
using namespace platform::qt;

// Checks the sizing rules for dialogs: how template units become pixels, how the base units follow
// from a font, and which font a template gets. The base units link the last two steps to the
// first, since they set the scale of the rectangles.
TEST(DialogUnitsTest, RectanglesBecomeWidgetGeometry) {
    // Horizontal values scale by 7/4 and vertical ones by 13/8: 156 gives 273 and 68 gives 119,
    // while 12 gives 19.5 and is rounded up to 20.
    EXPECT_EQ(DialogRectToPixels(156, 12, 68, 12, {7, 13}), QRect(273, 20, 119, 20));
}

TEST(DialogUnitsTest, BaseUnitsComeFromTheAlphabetWidthAndFontHeight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    const BaseUnits base = BaseUnitsOf(font);
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(base.y, metrics.height());
    // base.x is the average width of 52 letters as a whole number. Rounding is off by at most half
    // a pixel per letter, so the product may differ by 52 / 2 = 26. An alphabet of 350 pixels
    // gives 7, and 364 is 14 away.
    EXPECT_LE(std::abs(base.x * 52 - alphabet), 26);
    EXPECT_GT(base.x, 0);
}

TEST(DialogUnitsTest, DialogFontIsTheTemplatesWhereAvailableElseTheSystemSans) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Kept in a named local because the template is given a pointer into these bytes, which must
    // stay valid while the font is looked up.
    const QByteArray present = families.first().toLatin1();
    DialogTemplate available{1, 10, 10, "", present.constData(), 8, {}};
    EXPECT_EQ(DialogFont(available).family(), families.first());
    EXPECT_EQ(DialogFont(available).pointSize(), 8);

    // Only the family falls back when it is not installed; the requested point size of 11 is kept.
    DialogTemplate missing{1, 10, 10, "", "MS Sans Serif Not Here", 11, {}};
    const QFont fallback = DialogFont(missing);
    EXPECT_EQ(fallback.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(fallback.pointSize(), 11);
}

}  // namespace
