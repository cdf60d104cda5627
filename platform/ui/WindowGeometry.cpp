// SPDX-License-Identifier: MIT
#include "platform/ui/WindowGeometry.h"

namespace platform {
namespace {

// units * base / divisor, rounded to the nearest integer, halves away from zero.
int Scaled(int units, int base, int divisor) {
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

// Pulls `start` back so that [start, start + length) lies within [low, high), the low edge
// winning when it cannot.
int Within(int start, int length, int low, int high) {
    if (start < low) {
        return low;
    }
    if (start + length > high) {
        return high - length;
    }
    return start;
}

}  // namespace

int HorizontalUnitsToPixels(int units, BaseUnits base) {
    return Scaled(units, base.x, 4);
}

int VerticalUnitsToPixels(int units, BaseUnits base) {
    return Scaled(units, base.y, 8);
}

PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, BaseUnits base) {
    const int left = HorizontalUnitsToPixels(x, base);
    const int top = VerticalUnitsToPixels(y, base);
    return {left, top, left + HorizontalUnitsToPixels(cx, base),
            top + VerticalUnitsToPixels(cy, base)};
}

PixelPoint CentredOrigin(PixelSize window, PixelRect workArea) {
    const int x = (workArea.left + workArea.right) / 2 - window.width / 2;
    const int y = (workArea.top + workArea.bottom) / 2 - window.height / 2;
    return {Within(x, window.width, workArea.left, workArea.right),
            Within(y, window.height, workArea.top, workArea.bottom)};
}

PixelPoint MinimisedIconOrigin(PixelSize client, PixelSize icon) {
    return {(client.width - icon.width + 1) / 2, (client.height - icon.height + 1) / 2};
}

}  // namespace platform
