// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/ui/Placement.h"

namespace {

using platform::CentredPosition;
using platform::MinimisedIconPosition;

TEST(CentredPositionTest, CentresAndClampsOnTheWorkArea) {
    const struct {
        QSize window;
        QRect workArea;
        QPoint expected;
    } cases[] = {
        {{600, 400}, {0, 0, 1920, 1040}, {660, 320}},
        {{601, 401}, {0, 0, 1920, 1040}, {660, 320}},            // W/2 truncates
        {{600, 400}, {0, 0, 1921, 1041}, {660, 320}},            // (L+R)/2 truncates
        {{600, 400}, {1920, 0, 1280, 1024}, {2260, 312}},        // second monitor on the right
        {{600, 400}, {0, 40, 1920, 1040}, {660, 360}},           // taskbar at the top
        {{600, 400}, {-1280, 0, 1280, 1024}, {-940, 312}},       // monitor left of primary
        {{601, 401}, {-1281, -1025, 1281, 1025}, {-940, -712}},  // negative sums truncate toward 0
        {{3, 3}, {-3, -3, 3, 3}, {-3, -3}},          // truncation pushes it past the right edge
        {{2000, 1200}, {0, 0, 1920, 1040}, {0, 0}},  // larger: left and top win
        {{2000, 1200}, {100, 50, 1920, 1040}, {100, 50}},
        {{1920, 1040}, {0, 0, 1920, 1040}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CentredPosition(c.window, c.workArea), c.expected)
            << c.workArea.x() << "," << c.workArea.y() << " " << c.window.width();
    }
}

TEST(MinimisedIconPositionTest, CentresTheIconWithQuotientsTruncatedTowardZero) {
    const struct {
        QSize client;
        QPoint expected;
    } cases[] = {
        {{36, 36}, {2, 2}}, {{30, 36}, {0, 2}},  // (30 - 32 + 1) / 2 = -1/2 -> 0
        {{37, 37}, {3, 3}}, {{20, 28}, {-5, -1}}, {{32, 32}, {0, 0}}, {{160, 31}, {64, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MinimisedIconPosition(c.client, {32, 32}), c.expected)
            << c.client.width() << "x" << c.client.height();
    }
}

}  // namespace
