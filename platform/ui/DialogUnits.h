// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>

#include "platform/ui/DialogTemplate.h"

// Dialog units scale a template with its font: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
namespace platform {

struct BaseUnits {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};

// The template's font where the system has it, else the system's sans font at that size.
QFont DialogFont(const DialogTemplate& dialogTemplate);
BaseUnits BaseUnitsOf(const QFont& font);

int HorizontalUnitsToPixels(int units, BaseUnits base);
int VerticalUnitsToPixels(int units, BaseUnits base);
QRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base);

}  // namespace platform
