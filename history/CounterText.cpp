// SPDX-License-Identifier: MIT
#include "history/CounterText.h"

#include <array>
#include <charconv>

namespace history {

// Accepts a text only if it parses to its end and the number, written back, equals it.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    // The longest result, the lowest 64-bit number, takes 20 characters.
    std::array<char, 24> written;
    const auto result = std::to_chars(written.data(), written.data() + written.size(), number);
    // "007" writes back as "7" and "-0" as "0", so both are refused here.
    if (std::string_view(written.data(), result.ptr - written.data()) != text) {
        return std::nullopt;
    }
    return number;
}

}  // namespace history
