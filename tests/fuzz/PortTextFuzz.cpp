// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "panel/PortText.h"

namespace {

// The accepted port texts said another way: blanks, an optional '+', digits, blanks; a
// value of zero only when written with a leading '0'; large values saturate.
std::optional<std::uint32_t> ReferencePortValue(const std::string& text) {
    static const std::regex kPortText(R"(^[ \t]*(\+?)([0-9]+)[ \t]*$)");
    std::smatch match;
    if (!std::regex_match(text, match, kPortText)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char digit : match[2].str()) {
        value =
            std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(digit - '0'), UINT32_MAX);
    }
    if (value == 0 && match[1].length() != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// Whatever the operator types, the read-back agrees with the reference, and a value it
// accepts reads back as itself once the display has written it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data),
                           std::min(size, kPortTextExaminedLength));
    const auto value = ParsePortText(text);
    if (value != ReferencePortValue(text)) {
        __builtin_trap();
    }
    if (value) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%u", *value);
        const auto again = ParsePortText(shown);
        if (!again || *again != *value) {
            __builtin_trap();
        }
    }
    ConvertPortLikeAtoi(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
