// SPDX-License-Identifier: MIT
#pragma once

// Where a dialog's window and its parts go, in pixels, worked out the same way on every window
// system.
namespace platform {

struct PixelPoint {
    int x;
    int y;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    int width;
    int height;
};

struct PixelRect {
    int left;
    int top;
    int right;  // one past the last column
    int bottom;
    bool operator==(const PixelRect&) const = default;
};

// A dialog font's base units: dialog units scale with them, a horizontal unit being a quarter of
// the average character width and a vertical unit an eighth of the character height.
struct BaseUnits {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};

// One dialog unit across is a quarter of base.x, one down an eighth of base.y; the pixels are
// rounded to the nearest, halves away from zero.
int HorizontalUnitsToPixels(int units, BaseUnits base);
int VerticalUnitsToPixels(int units, BaseUnits base);

// The pixels a rectangle of the template covers, as the dialog manager places a control: its
// position and its size each converted on their own, rounded to the nearest pixel.
PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, BaseUnits base);

// Top-left corner that centres a window of outer size `window` on `workArea`, pulled back
// inside the work area where it would stick out (the left and top edges win). Each half is
// truncated toward zero.
PixelPoint CentredOrigin(PixelSize window, PixelRect workArea);

// Where a minimised window draws its icon in a client area of size `client`.
PixelPoint MinimisedIconOrigin(PixelSize client, PixelSize icon);

}  // namespace platform
