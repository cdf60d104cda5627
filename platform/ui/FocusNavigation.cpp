// SPDX-License-Identifier: MIT
#include "platform/ui/FocusNavigation.h"

#include "platform/ui/DialogTemplate.h"

namespace platform {
namespace {

bool IsGroupStart(std::span<const NavigationSlot> order, int index) {
    return index == 0 || (order[index].style & kGroupStart) != 0;
}

// Steps cyclically through [first, last) from `from`, returning the first index that passes.
template <typename Predicate>
int StepCyclically(int first, int last, int from, bool forward, Predicate passes) {
    const int count = last - first;
    for (int step = 1; step <= count; ++step) {
        const int offset = forward ? from - first + step : from - first - step;
        const int index = first + ((offset % count) + count) % count;
        if (passes(index)) {
            return index;
        }
    }
    return -1;
}

}  // namespace

int NextTabStop(std::span<const NavigationSlot> order, int current, bool forward) {
    const int count = static_cast<int>(order.size());
    if (count == 0) {
        return -1;
    }
    // With nothing focused, forward starts at the first control and backward at the last.
    // The step from `from` reaches `from` itself last, so a lone tab stop keeps the focus.
    const int from = current >= 0 ? current : (forward ? count - 1 : 0);
    return StepCyclically(0, count, from, forward, [&](int index) {
        return order[index].focusable && (order[index].style & kTabStop) != 0;
    });
}

int NextInGroup(std::span<const NavigationSlot> order, int current, bool forward) {
    const int count = static_cast<int>(order.size());
    if (current < 0 || current >= count) {
        return current;
    }
    int first = current;
    while (!IsGroupStart(order, first)) {
        --first;
    }
    int last = current + 1;
    while (last < count && !IsGroupStart(order, last)) {
        ++last;
    }
    const int next = StepCyclically(first, last, current, forward,
                                    [&](int index) { return order[index].focusable; });
    return next < 0 ? current : next;
}

}  // namespace platform
