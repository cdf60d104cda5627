// SPDX-License-Identifier: MIT
#include "ctl/ReplyText.h"

#include <charconv>

namespace zr715ctl {
namespace {

constexpr std::string_view kRefusal = "ERROR";

}  // namespace

std::string_view WithoutTrailingCr(std::string_view text) {
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Only the prefix is compared, so a reply with more text after the word is still a refusal.
bool IsRefusal(std::string_view text) {
    return text.starts_with(kRefusal);
}

std::optional<std::uint64_t> CounterValue(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so the end is checked too: "007"
    // gives 7, "12a" and "-1" give nullopt.
    if (text.empty() || read.ec != std::errc() || read.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace zr715ctl
