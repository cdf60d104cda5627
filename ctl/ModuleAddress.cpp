// SPDX-License-Identifier: MIT
#include "ctl/ModuleAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <memory>

#include "ctl/ArgumentText.h"

namespace zr715ctl {
namespace {

// Checks an address argument and later turns it into dotted decimal for the link. AddressProblem
// works on the text alone, so a bad argument is reported without a lookup; ResolveAddress asks the
// system resolver, and only for text that is not strictly dotted already.
constexpr int kDottedParts = 4;
constexpr std::uint64_t kLargestPart = 255;
constexpr std::size_t kLongestHostName = 253;
constexpr std::size_t kLongestLabel = 63;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsStrictDotted(std::string_view text) {
    int parts = 0;
    for (std::size_t start = 0; parts < kDottedParts; ++parts) {
        const std::size_t dot = text.find('.', start);
        const std::optional<std::uint64_t> part = StrictDecimal(text.substr(start, dot - start));
        if (!part || *part > kLargestPart) {
            return false;
        }
        // The last part must be the fourth: "1.2.3" ends here with parts at 2, and 2 + 1 is not 4.
        // "1.2.3.4." finds a dot after its fourth part, so the loop runs out and the text is
        // refused.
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
    // The bound includes text.size() so that a trailing dot yields an empty last label and is
    // refused: for "host." the second round starts at 5, the size.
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
    return !std::all_of(lastLabel.begin(), lastLabel.end(), IsDigit);
}

// What the classic parser would read as an address of some form.
bool IsClassicAddress(std::string_view text) {
    in_addr ignored{};
    return inet_aton(std::string(text).c_str(), &ignored) != 0;
}

}  // namespace

std::optional<std::string> AddressProblem(std::string_view text) {
    if (IsStrictDotted(text)) {
        return std::nullopt;
    }
    const bool numeric =
        std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
    if (numeric || IsClassicAddress(text)) {
        return "an address is four decimal numbers 0 to 255 without leading zeros, as in "
               "192.168.1.20";
    }
    if (!IsHostName(text)) {
        return "not an IPv4 address or host name";
    }
    return std::nullopt;
}

std::optional<std::string> ResolveAddress(const std::string& text) {
    if (IsStrictDotted(text)) {
        return text;
    }
    addrinfo hints{};
    // IPv4 only, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // Frees the whole list on either return; only its first entry is used.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
    std::array<char, INET_ADDRSTRLEN> dotted{};
    const auto* peer = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (inet_ntop(AF_INET, &peer->sin_addr, dotted.data(), dotted.size()) == nullptr) {
        return std::nullopt;
    }
    return std::string(dotted.data());
}

}  // namespace zr715ctl
