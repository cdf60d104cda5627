// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace zr715bridge {

// What is kept of a counter's total over every time the module's counter started again (a
// module restart, a clear): the pulses counted so far, and the reading they were counted up to,
// from which the next reading counts on.
struct CounterTotal {
    std::uint64_t count = 0;
    std::optional<std::uint64_t> last;  // none before a reading came

    bool operator==(const CounterTotal&) const = default;
};

// Totals stop at the largest value instead of wrapping, so that they never wrap back to 0.
inline std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    return b > kLargest - a ? kLargest : a + b;
}

}  // namespace zr715bridge
