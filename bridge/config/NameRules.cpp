// SPDX-License-Identifier: MIT
#include "bridge/config/NameRules.h"

#include <algorithm>

namespace zr715bridge {
namespace {

// Checks configured names, topic prefixes, hosts and labels, giving a reason when a text does not
// fit and nullopt when it does. The rules for names and hosts list what is allowed, building on
// IsNameCharacter; those for prefixes and labels list what is refused and share
// HoldsControlCharacter. Lengths are counted in bytes, and a text with several faults gets only
// the first one met.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;
// U+0080 to U+009F, the C1 controls, are 0xC2 followed by 0x80 to 0x9F in UTF-8.
constexpr unsigned char kC1Lead = 0xc2;
constexpr unsigned char kLastC1Follower = 0x9f;
constexpr unsigned char kFirstFollower = 0x80;

std::optional<std::string> NameCharactersProblem(std::string_view text) {
    if (text.empty() || text.size() > kLongestName ||
        !std::all_of(text.begin(), text.end(), IsNameCharacter)) {
        return "must be 1 to " + std::to_string(kLongestName) +
               " letters, digits, '-' and '_' only";
    }
    return std::nullopt;
}

bool IsHostCharacter(char c) {
    // Letters, digits, '-' and '_' of host names, '.' between labels, ':' of IPv6 addresses.
    return IsNameCharacter(c) || c == '.' || c == ':';
}

}  // namespace

// Written-out ranges keep this to ASCII letters and digits whatever the locale, unlike isalnum.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool HoldsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast 0xC2 would be negative and count as below
        // 0x20, as would every other non-ASCII byte.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < kFirstPrintable || c == kDelete) {
            return true;
        }
        if (c == kC1Lead && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= kFirstFollower && next <= kLastC1Follower) {
                return true;
            }
        }
    }
    return false;
}

std::optional<std::string> ModuleNameProblem(std::string_view text) {
    // This word passes the character rule, so it has to be caught here. The comparison is
    // case-sensitive: "Bridge" is accepted.
    if (text == kBridgeLevel) {
        return "must not be \"" + std::string(kBridgeLevel) +
               "\", the level of the bridges' own topics";
    }
    return NameCharactersProblem(text);
}

std::optional<std::string> ClientIdProblem(std::string_view text) {
    return NameCharactersProblem(text);
}

std::optional<std::string> TopicPrefixProblem(std::string_view text) {
    // Must come before the front() and back() calls below, which are undefined on an empty text.
    if (text.empty()) {
        return "must not be empty";
    }
    if (text.size() > kLongestTopicPrefix) {
        return "must be at most " + std::to_string(kLongestTopicPrefix) + " bytes";
    }
    if (text.front() == '$') {
        return "must not start with '$': those topics belong to the broker";
    }
    if (HoldsControlCharacter(text)) {
        return "must not hold control characters";
    }
    if (text.find_first_of("+#") != std::string_view::npos) {
        return "must not hold '+' or '#'";
    }
    // The three tests catch "/a", "a/" and "a//b" in turn; "a/b" passes.
    if (text.front() == '/' || text.back() == '/' || text.find("//") != std::string_view::npos) {
        return "must be topic levels joined by '/', none of them empty";
    }
    return std::nullopt;
}

std::optional<std::string> HostProblem(std::string_view text) {
    // Only length and characters are looked at: "::1" passes, "[::1]" does not, as brackets are
    // not host characters.
    if (text.empty() || text.size() > kLongestHost ||
        !std::all_of(text.begin(), text.end(), IsHostCharacter)) {
        return "must be a host name or an IP address of at most " + std::to_string(kLongestHost) +
               " characters";
    }
    return std::nullopt;
}

std::optional<std::string> LabelProblem(std::string_view text, std::size_t longest) {
    if (text.empty()) {
        return "must not be empty";
    }
    if (text.size() > longest) {
        return "must be at most " + std::to_string(longest) + " bytes";
    }
    if (HoldsControlCharacter(text)) {
        return "must not hold control characters";
    }
    return std::nullopt;
}

}  // namespace zr715bridge
