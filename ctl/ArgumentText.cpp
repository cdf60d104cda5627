// SPDX-License-Identifier: MIT
#include "ctl/ArgumentText.h"

#include <algorithm>

namespace zr715ctl {
namespace {

// Turns argument text into numbers by hand, checking every character before any arithmetic, so
// that signs, spaces and exponents never reach the conversion. Both readers give nullopt for text
// that does not fit.
constexpr std::size_t kMostDigits = 18;  // below 2^63, so the sum cannot overflow

// True for empty text too, so the callers check for that themselves.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::uint64_t> StrictDecimal(std::string_view text) {
    if (text.empty() || text.size() > kMostDigits || !AllDigits(text) ||
        (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

std::optional<double> DecimalSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Digits are needed on at least one side of the point, and after it whenever there is one:
    // ".5" passes, "5." and "." do not. Leading zeros are allowed here, unlike in StrictDecimal.
    if (whole.size() + fraction.size() == 0 || whole.size() > kMostDigits || !AllDigits(whole) ||
        !AllDigits(fraction) || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    double value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    double scale = 1;
    // Each digit counts a tenth of the one before: "0.25" adds 2 * 0.1, then 5 * 0.01.
    for (const char c : fraction) {
        scale /= 10;
        value += (c - '0') * scale;
    }
    return value;
}

}  // namespace zr715ctl
