// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace zr715bridge {

// A counter's total over every time the module's counter started again from zero (a module
// restart, a clear): what the runs before the current one counted, plus the current reading.
// Saturates at the largest value instead of wrapping, so that it never goes down.
struct CounterTotal {
    std::uint64_t base = 0;             // what earlier runs of the counter added up to
    std::optional<std::uint64_t> last;  // the current run's latest reading; none before one came

    std::uint64_t Value() const;
    // A reading from the module. One lower than the last means the counter started again: what
    // it holds now was counted since. True when the total or the last reading changed.
    bool Take(std::uint64_t reading);
    // A clear sent through the bridge, which the module took: the run so far ends here.
    bool Cleared();

    bool operator==(const CounterTotal&) const = default;
};

}  // namespace zr715bridge
