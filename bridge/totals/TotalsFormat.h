// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/totals/TotalsBook.h"

namespace zr715bridge {

// The state file's JSON: what it is and its version, then per module per channel its total and
// the reading it was counted up to. A channel without a reading yet is left out:
// {"kind":"zr715-bridge counter totals","version":2,
//  "modules":{"press-3":{"1":{"total":127,"last":7}}}}
// Version 1 held the total as "base", what the counter's earlier runs added up to, plus "last";
// since a total may count on from a reading higher than itself, it no longer fits that form.
inline constexpr std::string_view kTotalsKind = "zr715-bridge counter totals";
inline constexpr int kTotalsVersion = 2;
inline constexpr int kBaseAndLastVersion = 1;

// The file for `totals`, each of which names its module (TotalsBook::Kept gives them so).
std::string TotalsText(const std::vector<ModuleTotals>& totals);

struct ParsedTotals {
    std::optional<std::vector<ModuleTotals>> totals;  // empty: see `problem`
    std::string problem;
};

// Reads what TotalsText wrote, or a file of version 1. Anything else (not JSON, another kind or
// version, a value of the wrong type, a channel other than 1 to 8, an unknown key) is a problem,
// never a partial result.
ParsedTotals ParseTotals(std::string_view text);

}  // namespace zr715bridge
