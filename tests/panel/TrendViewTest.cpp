// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "panel/trend/TrendView.h"

namespace {

using namespace std::chrono_literals;
using trend::Span;
using trend::Time;
using trend::TrendView;

// Checks how a view over time answers for its two edges, its length and the time under a column
// while it follows, is dragged, is zoomed or gets a new length. No clock is read: the newest time
// is an argument of the calls, so a test lets time pass by handing in kNow plus an offset.
const Time kNow = Time{} + 1'000'000s;
constexpr int kWidth = 1000;

TEST(TrendViewTest, FollowingKeepsTheNewestTimeAtTheRightEdge) {
    TrendView view;
    EXPECT_TRUE(view.Following());
    EXPECT_EQ(view.To(kNow), kNow);
    EXPECT_EQ(view.From(kNow), kNow - 1min);
    EXPECT_EQ(view.To(kNow + 5s), kNow + 5s);

    view.SetLength(1h, kNow);
    EXPECT_EQ(view.From(kNow), kNow - 1h);
    // Wheel zoom while following: the right edge stays the newest time.
    view.Zoom(1, 0, kWidth, kNow);
    EXPECT_EQ(view.To(kNow), kNow);
    // One step in multiplies the length by 0.8, so 3,600,000 ms become 2,880,000 ms.
    EXPECT_EQ(view.Length(), Span(static_cast<Span::rep>(3'600'000 * 0.8)));
}

TEST(TrendViewTest, DraggingPansAndStopsFollowing) {
    TrendView view;  // one minute over 1000 columns: 60 ms a column
    view.BeginDrag(500, kNow);
    view.DragTo(600, kWidth, kNow + 1s);  // to the right: earlier times come into view
    EXPECT_FALSE(view.Following());
    // 100 columns at 60 ms each move the view 6 s back. They count from the newest time at
    // BeginDrag, and the edge then stays put however late the newest time given to To.
    EXPECT_EQ(view.To(kNow + 10s), kNow - 6s);
    view.EndDrag();
    // Not past the newest time.
    view.BeginDrag(500, kNow);
    view.DragTo(0, kWidth, kNow);
    // The edge was at kNow - 6s; 500 columns to the left would carry it to kNow + 24s, so it stops
    // at kNow.
    EXPECT_EQ(view.To(kNow), kNow);
    // Following again picks up the newest time.
    view.SetFollowing(true, kNow);
    EXPECT_EQ(view.To(kNow + 1h), kNow + 1h);
}

TEST(TrendViewTest, ZoomKeepsTheTimeUnderThePointerAndStaysWithinItsBounds) {
    struct Case {
        const char* name;
        int steps;
        int x;
        Span expectedLength;
    };
    const Case cases[] = {
        {"in, at the middle", 1, 500, Span(48'000)},
        {"out, at the left edge", -1, 0, Span(75'000)},
        {"in further than the shortest length", 30, 250, trend::kShortestSpan},
        {"out further than the longest length", -60, 750, trend::kLongestSpan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrendView view;
        view.SetFollowing(false, kNow);
        const Time under = view.TimeAt(c.x, kWidth, kNow);
        view.Zoom(c.steps, c.x, kWidth, kNow);
        EXPECT_EQ(view.Length(), c.expectedLength);
        const auto drift = view.TimeAt(c.x, kWidth, kNow) - under;
        // Rounding may shift the time by one column plus 1 ms: 49 ms for a length of 48,000 ms.
        EXPECT_LE(std::chrono::abs(drift), 1ms * (view.Length().count() / kWidth + 1));
    }
}

TEST(TrendViewTest, RangesEndWhereTheViewEnds) {
    TrendView view;
    view.SetFollowing(false, kNow);
    for (const Span range : trend::kRanges) {
        view.SetLength(range, kNow + 1h);
        // A view that does not follow keeps its right edge when the length changes, although the
        // newest time is an hour later.
        EXPECT_EQ(view.To(kNow + 1h), kNow);
        EXPECT_EQ(view.From(kNow + 1h), kNow - range);
    }
}

}  // namespace
