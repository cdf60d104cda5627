// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The two ways the panel turns port text into a number.

// Validating read-back of the port field: blanks around an unsigned decimal with an
// optional '+', values above 4294967295 saturate, a leading '-' or any other stray
// character rejects, and a zero is accepted only when written with a leading '0'
// (so "+0", "" and letters are rejected). Callers pass at most the first 31 characters.
std::optional<std::uint32_t> ParsePortText(std::string_view text);

// Connect's lenient conversion, as atoi does it: leading white space, an optional sign,
// the digits up to the first other character; no digits give 0. Out-of-range values
// saturate at the int limits, and the result is reinterpreted as unsigned.
std::uint32_t ConvertPortLikeAtoi(std::string_view text);

inline constexpr std::size_t kPortTextExaminedLength = 31;
