// SPDX-License-Identifier: MIT
#include "link/ModuleAddress.h"

#include <algorithm>
#include <cstdint>

#include "platform/net/AddressLookup.h"

namespace zr715 {
namespace {

constexpr int kDottedParts = 4;
constexpr std::uint64_t kLargestPart = 255;
// The DNS limits on a name written as text and on one label of it.
constexpr std::size_t kLongestHostName = 253;
constexpr std::size_t kLongestLabel = 63;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One to three digits without a leading zero (but "0" itself), at most 255.
bool IsDottedPart(std::string_view part) {
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit) ||
        (part.size() > 1 && part.front() == '0')) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        // At most three digits get here, so the value cannot pass 999 and needs no overflow check:
        // "256" builds 2, 25, 256 and is refused.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= kLargestPart;
}

// Success needs the text to end exactly at the fourth part. "1.2.3" ends at the third and fails;
// "1.2.3.4." has a dot after the fourth, so the loop runs out and it fails too.
bool IsStrictDotted(std::string_view text) {
    int parts = 0;
    for (std::size_t start = 0; parts < kDottedParts; ++parts) {
        const std::size_t dot = text.find('.', start);
        if (!IsDottedPart(text.substr(start, dot - start))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return parts + 1 == kDottedParts;
        }
        start = dot + 1;
    }
    return false;
}

// Letters, digits and inner hyphens in labels of 1 to 63 bytes; the last label is not all
// digits, so no number can pass for a name.
bool IsHostName(std::string_view text) {
    if (text.empty() || text.size() > kLongestHostName) {
        return false;
    }
    std::string_view lastLabel;
    // The bound includes text.size() so that a trailing dot gets one more pass: "host." ends with
    // an empty label and is refused. Without a trailing dot, start passes the size and the loop
    // stops.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view label = text.substr(start, dot - start);
        const bool fine =
            !label.empty() && label.size() <= kLongestLabel && label.front() != '-' &&
            label.back() != '-' && std::all_of(label.begin(), label.end(), [](char c) {
                return IsDigit(c) || c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            });
        if (!fine) {
            return false;
        }
        lastLabel = label;
        start = dot + 1;
    }
    // "12.module" passes, "module.12" does not.
    return !std::all_of(lastLabel.begin(), lastLabel.end(), IsDigit);
}

}  // namespace

std::optional<std::string> AddressProblem(std::string_view text) {
    if (IsStrictDotted(text)) {
        return std::nullopt;
    }
    const bool numeric =
        std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
    // Tested before IsHostName, which would let a text such as "0x10" through as a name. Empty
    // text counts as numeric and gets this message too.
    if (numeric || platform::ClassicParserTakes(text)) {
        return "an address is four decimal numbers 0 to 255 without leading zeros, as in "
               "192.168.1.20";
    }
    if (!IsHostName(text)) {
        return "not an IPv4 address or host name";
    }
    return std::nullopt;
}

// Strict dotted text comes back unchanged, without a lookup. AddressProblem is not consulted here,
// so what it would refuse still goes to LookUpIpv4.
std::optional<std::string> ResolveAddress(const std::string& text) {
    if (IsStrictDotted(text)) {
        return text;
    }
    return platform::LookUpIpv4(text);
}

}  // namespace zr715
