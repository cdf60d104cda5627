// SPDX-License-Identifier: MIT
#include "platform/ui/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

using platform::PixelPoint;
using platform::PixelRect;

// Pins the window arithmetic to exact results, with rectangles given as left, top, right, bottom.
// The centring table traces one row at a time and covers windows larger than the work area: a 500
// wide window in a 300 wide area would start at 150 - 250 = -100 and is pulled back to 0.
TEST(WindowGeometry, CentresOnTheWorkAreaAndPullsBackInside) {
    struct Case {
        const char* what;
        platform::PixelSize window;
        PixelRect workArea;
        PixelPoint origin;
    };
    const Case cases[] = {
        {"centred", {600, 400}, {0, 0, 1280, 1000}, {340, 300}},
        {"odd halves truncated", {601, 401}, {0, 0, 1281, 1001}, {340, 300}},
        {"work area off the origin", {100, 100}, {200, 50, 400, 250}, {250, 100}},
        {"wider than the area: the left edge wins", {500, 100}, {0, 0, 300, 300}, {0, 100}},
        {"taller than the area: the top edge wins", {100, 500}, {0, 40, 300, 340}, {100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::CentredOrigin(c.window, c.workArea), c.origin);
    }
}

TEST(WindowGeometry, MinimisedIconSitsInTheMiddleTruncatedTowardZero) {
    // The results fit (client - icon + 1) / 2: 5 / 2 gives 2, -1 / 2 gives 0, -2 / 2 gives -1.
    EXPECT_EQ(platform::MinimisedIconOrigin({36, 36}, {32, 32}), (PixelPoint{2, 2}));
    EXPECT_EQ(platform::MinimisedIconOrigin({30, 30}, {32, 32}), (PixelPoint{0, 0}));
    EXPECT_EQ(platform::MinimisedIconOrigin({29, 40}, {32, 32}), (PixelPoint{-1, 4}));
}

TEST(WindowGeometry, PositionAndSizeScaleWithTheBaseUnitsEachOnItsOwn) {
    const platform::BaseUnits base{6, 13};
    // Twelve units are 12 * 13 / 8 = 19.5 pixels, so top and height each become 20 and the bottom
    // 40; converting the sum of 24 units would give 39.
    EXPECT_EQ(platform::DialogUnitsToPixels(156, 12, 68, 12, base), (PixelRect{234, 20, 336, 40}));
    // Half a pixel rounds up, in the position and in the size alike.
    EXPECT_EQ(platform::DialogUnitsToPixels(1, 0, 1, 0, base), (PixelRect{2, 0, 4, 0}));
}

}  // namespace
