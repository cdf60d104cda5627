// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "platform/ui/DialogUnits.h"

namespace {

using namespace platform;

// Checks the conversion of dialog units to pixels and the choice of a dialog's font. Across, a
// unit is a quarter of the base width; down, an eighth of the base height. The base units are
// measured from a font, so the later tests compare them with Qt's own metrics and installed
// families.
TEST(DialogUnitsTest, ConvertsWithRoundingHalfAwayFromZero) {
    const struct {
        int units;
        BaseUnits base;
        int x;
        int y;
    } cases[] = {
        {0, {7, 13}, 0, 0},       {1, {7, 13}, 2, 2},        // 7/4 = 1.75, 13/8 = 1.625
        {2, {7, 13}, 4, 3},                                  // 3.5 -> 4, 3.25 -> 3
        {4, {7, 13}, 7, 7},                                  // 6.5 -> 7
        {388, {7, 13}, 679, 631}, {218, {6, 13}, 327, 354},  // 354.25
        {12, {6, 13}, 18, 20},                               // 19.5 -> 20
        {-2, {7, 13}, -4, -3},                               // -3.5 -> -4
        {5, {6, 12}, 8, 8},                                  // 7.5 -> 8 both ways
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HorizontalUnitsToPixels(c.units, c.base), c.x) << c.units << " x" << c.base.x;
        EXPECT_EQ(VerticalUnitsToPixels(c.units, c.base), c.y) << c.units << " y" << c.base.y;
    }
    // Width and height are converted on their own, not as differences of edges: 12 * 13 / 8 = 19.5
    // gives a height of 20, while edges at 39 and 20 would give 19.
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
    // The base width is the average over 52 letters, rounded; half a pixel of rounding times 52 is
    // 26. An alphabet of 350 pixels gives 6.73, so 7, and 364 is 14 away.
    EXPECT_LE(std::abs(base.x * 52 - alphabet), 26);
    EXPECT_GT(base.x, 0);
}

TEST(DialogUnitsTest, DialogFontIsTheTemplatesWhereAvailableElseTheSystemSans) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Kept in a variable because the template is given a pointer into its bytes.
    const QByteArray present = families.first().toLatin1();
    DialogTemplate available{1, 10, 10, "", present.constData(), 8, {}};
    EXPECT_EQ(DialogFont(available).family(), families.first());
    EXPECT_EQ(DialogFont(available).pointSize(), 8);

    DialogTemplate missing{1, 10, 10, "", "MS Sans Serif Not Here", 11, {}};
    const QFont fallback = DialogFont(missing);
    EXPECT_EQ(fallback.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Only the family falls back; the size still comes from the template.
    EXPECT_EQ(fallback.pointSize(), 11);
}

}  // namespace
