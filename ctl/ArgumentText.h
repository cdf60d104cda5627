// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zr715ctl {

// Numbers on the command line are read in decimal only: "010" is ten or nothing, never octal
// eight, and "0x8", "+8", " 8" or "8.0" are no integer at all.

// Digits only, without a leading zero (but "0" itself), at most 18 of them.
std::optional<std::uint64_t> StrictDecimal(std::string_view text);

// Seconds written as digits with an optional decimal fraction ("5", "0.25", ".5"); no sign,
// exponent, hex, "inf" or "nan", so the result is always finite and not negative.
std::optional<double> DecimalSeconds(std::string_view text);

}  // namespace zr715ctl
