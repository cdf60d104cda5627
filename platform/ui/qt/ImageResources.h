// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

// Images compiled into the program under ":/res", looked up by their numeric id.
namespace platform::qt {

QIcon LoadIconResource(int id);      // every image of ":/res/icon<id>.ico"; null when missing
QPixmap LoadBitmapResource(int id);  // ":/res/bitmap<id>.bmp"; null when missing

}  // namespace platform::qt
