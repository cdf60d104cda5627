// SPDX-License-Identifier: MIT
#include "panel/PortText.h"

#include <algorithm>
#include <climits>

namespace {

// Turns the text of a port field into a number in two ways. ParsePortText is strict: it refuses a
// minus sign, a text without digits and anything but blanks after the digits. ConvertPortLikeAtoi
// refuses nothing: it stops at the first character that doesn't fit and gives 0 when no digit was
// read.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// atoi's notion of white space, the C locale's isspace.
bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

}  // namespace

std::optional<std::uint32_t> ParsePortText(std::string_view text) {
    const std::size_t start = SkipBlanks(text, 0);
    if (start < text.size() && text[start] == '-') {
        return std::nullopt;
    }

    std::size_t pos = start;
    if (pos < text.size() && text[pos] == '+') {
        ++pos;
    }
    const std::size_t digitsStart = pos;
    std::uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // Capped after each digit, so the 64-bit product cannot overflow: 4294967296 gives
        // 4294967295.
        value = std::min<std::uint64_t>(value * 10 + (text[pos] - '0'), UINT32_MAX);
        ++pos;
    }
    if (pos == digitsStart) {
        pos = start;  // no digits: nothing was converted
    }

    // A zero counts only if the text after the blanks starts with 0: "0" passes, "+0" and "abc" do
    // not.
    if (value == 0 && (start >= text.size() || text[start] != '0')) {
        return std::nullopt;
    }
    if (SkipBlanks(text, pos) != text.size()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t ConvertPortLikeAtoi(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate with saturation so a long run of digits cannot overflow.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t magnitude = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[pos] - '0'), kLimit);
        ++pos;
    }
    // The limit is one above INT_MAX so that -2147483648 can be reached; positive values stop at
    // 2147483647.
    const std::int64_t value = negative ? -magnitude : std::min<std::int64_t>(magnitude, INT_MAX);
    // A negative number wraps: -1 becomes 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}
