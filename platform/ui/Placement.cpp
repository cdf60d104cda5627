// SPDX-License-Identifier: MIT
#include "platform/ui/Placement.h"

namespace platform {
namespace {

// One axis of the centring; integer division truncates toward zero, as required.
int CentredCoordinate(int low, int extent, int size) {
    const int high = low + extent;
    int position = (low + high) / 2 - size / 2;
    if (position < low) {
        position = low;
    } else if (position + size > high) {
        position = high - size;
    }
    return position;
}

}  // namespace

QPoint CentredPosition(QSize window, QRect workArea) {
    return QPoint(CentredCoordinate(workArea.left(), workArea.width(), window.width()),
                  CentredCoordinate(workArea.top(), workArea.height(), window.height()));
}

QPoint MinimisedIconPosition(QSize client, QSize icon) {
    return QPoint((client.width() - icon.width() + 1) / 2,
                  (client.height() - icon.height() + 1) / 2);
}

}  // namespace platform
