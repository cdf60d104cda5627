// SPDX-License-Identifier: MIT
#include "platform/ui/qt/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace platform::qt {
namespace {

// Picks a dialog template's font, measures base units from it and turns rectangles in dialog units
// into pixels. The base units depend on the font, so they have to be measured from the one the
// dialog really shows.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;

}  // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    const QString family = QString::fromLatin1(dialogTemplate.fontName);
    QFont font;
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
    // Adding 26 before dividing by 52 rounds to the nearest pixel: a width of 390 gives 416 / 52 =
    // 8, where plain division would give 7.
    return {(width + kAlphabetLength / 2) / kAlphabetLength, metrics.height()};
}

QRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base) {
    const PixelRect pixels = DialogUnitsToPixels(x, y, cx, cy, base);
    return QRect(pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top);
}

}  // namespace platform::qt
