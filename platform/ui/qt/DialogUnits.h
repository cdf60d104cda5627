// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WindowGeometry.h"

// Dialog units on Qt: the template's font and its base units as Qt measures them.
namespace platform::qt {

// The template's font where the system has it, else the system's sans font at that size.
QFont DialogFont(const DialogTemplate& dialogTemplate);
// The average width of the 52 letters, rounded, and the font's height.
BaseUnits BaseUnitsOf(const QFont& font);

QRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base);

}  // namespace platform::qt
