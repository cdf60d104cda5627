// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/TotalsBook.h"

namespace zr715bridge {

// The state file's JSON: what it is and its version, then per module per channel the base and
// last reading of its total. A channel without a reading yet is left out:
// {"kind":"zr715-bridge counter totals","version":1,
//  "modules":{"press-3":{"1":{"base":120,"last":7}}}}
inline constexpr std::string_view kTotalsKind = "zr715-bridge counter totals";
inline constexpr int kTotalsVersion = 1;

std::string TotalsText(const std::vector<ModuleTotals>& totals);

struct ParsedTotals {
    std::optional<std::vector<ModuleTotals>> totals;  // empty: see `problem`
    std::string problem;
};

// Reads what TotalsText wrote. Anything else (not JSON, another kind or version, a value of the
// wrong type, a channel other than 1 to 8, an unknown key) is a problem, never a partial result.
ParsedTotals ParseTotals(std::string_view text);

}  // namespace zr715bridge
