// SPDX-License-Identifier: MIT
#include "bridge/CounterTotal.h"

#include <limits>

namespace zr715bridge {
namespace {

// Keeps a running total across restarts of a counter: a finished run is folded into the base, and
// sums stop at the largest value.
std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    return b > kLargest - a ? kLargest : a + b;
}

}  // namespace

std::uint64_t CounterTotal::Value() const {
    return SaturatingSum(base, last.value_or(0));
}

bool CounterTotal::Take(std::uint64_t reading) {
    // With base 0 and last 100, a reading of 30 moves 100 into the base, for a total of 130.
    if (last && reading < *last) {
        base = SaturatingSum(base, *last);
    } else if (last == reading) {
        return false;
    }
    last = reading;
    return true;
}

bool CounterTotal::Cleared() {
    // With no reading yet, last also differs from 0, so a first clear counts as a change.
    const bool changed = last != 0;
    base = SaturatingSum(base, last.value_or(0));
    last = 0;
    return changed;
}

}  // namespace zr715bridge
