// SPDX-License-Identifier: MIT
#include "platform/ui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <cstdint>

namespace platform {
namespace {

// value * numerator / denominator, rounded half away from zero.
int MultiplyDivide(int value, int numerator, int denominator) {
    // Widened before multiplying, as the product of two ints may not fit an int.
    const std::int64_t product = std::int64_t{value} * numerator;
    // Half the denominator is added to the magnitude and the sign put back afterwards: 7 * 6 / 4
    // becomes (42 + 2) / 4 = 11, and -7 gives -11. This needs a positive denominator.
    const std::int64_t magnitude = (product < 0 ? -product : product) + denominator / 2;
    const std::int64_t quotient = magnitude / denominator;
    return static_cast<int>(product < 0 ? -quotient : quotient);
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The number of letters in kAlphabet without its terminating null; the two must change together.
constexpr int kAlphabetLength = 52;

}  // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    const QString family = QString::fromLatin1(dialogTemplate.fontName);
    QFont font;
    // Qt silently substitutes another font for an unknown family, so the name is looked up first
    // to choose the fallback here.
    if (QFontDatabase::families().contains(family)) {
        font = QFont(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSize(dialogTemplate.fontPoints);
    return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet));
    // The whole alphabet is measured and rounded once: a width of 390 gives (390 + 26) / 52 = 8.
    return {MultiplyDivide(width, 1, kAlphabetLength), metrics.height()};
}

int HorizontalUnitsToPixels(int units, BaseUnits base) {
    return MultiplyDivide(units, base.x, 4);
}

int VerticalUnitsToPixels(int units, BaseUnits base) {
    return MultiplyDivide(units, base.y, 8);
}

QRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base) {
    // Position and size are rounded separately, so edges can shift by a pixel: with base.x 6, x =
    // 1 and cx = 1 give 2 + 2, while 2 units alone give 3.
    return QRect(HorizontalUnitsToPixels(x, base), VerticalUnitsToPixels(y, base),
                 HorizontalUnitsToPixels(cx, base), VerticalUnitsToPixels(cy, base));
}

}  // namespace platform
