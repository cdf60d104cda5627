// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FocusNavigation.h"

namespace {

using namespace platform;

// 0 edit(tab) 1 label(group) 2 button(tab, group) 3 button(tab) 4 edit(read-only, no tab)
// 5 button(tab) 6 label(group) 7 group box
const std::vector<NavigationSlot> kOrder{
    {kTabStop, true}, {kGroupStart, false}, {kTabStop | kGroupStart, true}, {kTabStop, true},
    {0, true},        {kTabStop, true},     {kGroupStart, false},           {0, false},
};

// A current of -1 stands before the first slot going forward and past the last going back, so it
// gives the first stop, 0, or the last, 5. The search may also start on a slot that is no stop
// itself: from 7 forward it wraps to 0.
TEST(FocusNavigationTest, NextTabStopWrapsAndSkipsNonStops) {
    const struct {
        int current;
        bool forward;
        int expected;
    } cases[] = {
        {-1, true, 0}, {-1, false, 5}, {0, true, 2}, {2, true, 3},  {3, true, 5}, {5, true, 0},
        {0, false, 5}, {2, false, 0},  {4, true, 5}, {4, false, 3}, {7, true, 0}, {6, false, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextTabStop(kOrder, c.current, c.forward), c.expected)
            << c.current << (c.forward ? " forward" : " backward");
    }
    // The only stop comes round to itself, while an order without a stop gives -1.
    const std::vector<NavigationSlot> lone{{0, false}, {kTabStop, true}};
    EXPECT_EQ(NextTabStop(lone, 1, true), 1);
    EXPECT_EQ(NextTabStop(std::vector<NavigationSlot>{{0, true}}, -1, true), -1);
}

// The group runs from its start at 2 up to the slot before the next start, 6, so 5 wraps to 2.
// Slot 4 is visited although it is no tab stop. Slot 0 is alone before the first start and gives
// itself.
TEST(FocusNavigationTest, NextInGroupStaysWithinTheGroupAndWraps) {
    const struct {
        int current;
        bool forward;
        int expected;
    } cases[] = {
        {2, true, 3},  {3, true, 4}, {4, true, 5},  {5, true, 2},
        {2, false, 5}, {0, true, 0}, {0, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextInGroup(kOrder, c.current, c.forward), c.expected)
            << c.current << (c.forward ? " forward" : " backward");
    }
}

}  // namespace
