// SPDX-License-Identifier: MIT
#include "platform/ui/WindowGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::PixelPoint;
using platform::PixelRect;

// A work area as its left and top edges and its size.
PixelRect Area(int left, int top, int width, int height) {
    // Right and bottom lie one past the last pixel: a left edge of 1920 and a width of 1280 give a
    // right edge of 3200.
    return {left, top, left + width, top + height};
}

TEST(WindowGeometry, CentresOnTheWorkAreaAndPullsBackInside) {
    struct Case {
        const char* what;
        platform::PixelSize window;
        PixelRect workArea;
        PixelPoint origin;
    };
    // The origin is (L+R)/2 - W/2, each quotient truncated by itself. On the second monitor that
    // is (1920+3200)/2 - 600/2 = 2560 - 300 = 2260. The 3 by 3 window first gets -1 - 1 = -2,
    // would end at 1, past the right edge 0, and is pulled back to -3. A window 500 wide in an
    // area of 300 would start at -100; the left edge has the last word and gives 0.
    const Case cases[] = {
        {"centred", {600, 400}, Area(0, 0, 1920, 1040), {660, 320}},
        {"W/2 truncates", {601, 401}, Area(0, 0, 1920, 1040), {660, 320}},
        {"(L+R)/2 truncates", {600, 400}, Area(0, 0, 1921, 1041), {660, 320}},
        {"second monitor on the right", {600, 400}, Area(1920, 0, 1280, 1024), {2260, 312}},
        {"taskbar at the top", {600, 400}, Area(0, 40, 1920, 1040), {660, 360}},
        {"monitor left of the primary", {600, 400}, Area(-1280, 0, 1280, 1024), {-940, 312}},
        {"negative sums truncate toward zero",
         {601, 401},
         Area(-1281, -1025, 1281, 1025),
         {-940, -712}},
        {"truncation pushes it past the right edge", {3, 3}, Area(-3, -3, 3, 3), {-3, -3}},
        {"wider and taller: left and top win", {2000, 1200}, Area(0, 0, 1920, 1040), {0, 0}},
        {"larger, off the origin", {2000, 1200}, Area(100, 50, 1920, 1040), {100, 50}},
        {"exactly the work area", {1920, 1040}, Area(0, 0, 1920, 1040), {0, 0}},
        {"wider than the area: the left edge wins", {500, 100}, {0, 0, 300, 300}, {0, 100}},
        {"taller than the area: the top edge wins", {100, 500}, {0, 40, 300, 340}, {100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::CentredOrigin(c.window, c.workArea), c.origin);
    }
}

// An icon larger than the client area gets a negative origin. For a width of 20 it is (20 - 32 +
// 1) / 2 = -11/2, which truncates to -5; rounding down would give -6.
TEST(WindowGeometry, MinimisedIconSitsInTheMiddleTruncatedTowardZero) {
    const struct {
        platform::PixelSize client;
        PixelPoint origin;
    } cases[] = {
        {{36, 36}, {2, 2}},   {{30, 36}, {0, 2}},  // (30 - 32 + 1) / 2 = -1/2 -> 0
        {{37, 37}, {3, 3}},   {{20, 28}, {-5, -1}}, {{32, 32}, {0, 0}},
        {{160, 31}, {64, 0}}, {{29, 40}, {-1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.client.width) + "x" + std::to_string(c.client.height));
        EXPECT_EQ(platform::MinimisedIconOrigin(c.client, {32, 32}), c.origin);
    }
}

// Horizontal units are quarters of the base width, vertical units eighths of the base height. So
// 388 units at 7x13 are 388*7/4 = 679 across and 388*13/8 = 630.5, rounded to 631, down.
TEST(WindowGeometry, DialogUnitsConvertWithRoundingHalfAwayFromZero) {
    const struct {
        int units;
        platform::BaseUnits base;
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
        SCOPED_TRACE(std::to_string(c.units) + " units at " + std::to_string(c.base.x) + "x" +
                     std::to_string(c.base.y));
        EXPECT_EQ(platform::HorizontalUnitsToPixels(c.units, c.base), c.x);
        EXPECT_EQ(platform::VerticalUnitsToPixels(c.units, c.base), c.y);
    }
}

// Position and size are rounded separately and then added. At 6x13, top and height are both
// 12*13/8 = 19.5, so 20 each, and the bottom is 40; converting the bottom edge of 24 units
// directly would give 39. Across, 156 units become 234 and 68 become 102, which puts the right
// edge at 336.
TEST(WindowGeometry, PositionAndSizeScaleWithTheBaseUnitsEachOnItsOwn) {
    const platform::BaseUnits base{6, 13};
    EXPECT_EQ(platform::DialogUnitsToPixels(156, 12, 68, 12, base), (PixelRect{234, 20, 336, 40}));
    EXPECT_EQ(platform::DialogUnitsToPixels(156, 12, 68, 12, {7, 13}),
              (PixelRect{273, 20, 392, 40}));
    // Half a pixel rounds up, in the position and in the size alike.
    EXPECT_EQ(platform::DialogUnitsToPixels(1, 0, 1, 0, base), (PixelRect{2, 0, 4, 0}));
}

}  // namespace
