// SPDX-License-Identifier: MIT
#include "platform/net/AddressLookup.h"

#include <array>
#include <memory>

#include "platform/net/win32/Winsock.h"

namespace platform {

// Turns text and host names into IPv4 addresses with Winsock, which both functions start first
// because its calls fail before that. ClassicParserTakes only tests the text, and short forms such
// as "127.1" pass; LookUpIpv4 returns the first address the resolver lists, or nothing on failure.
bool ClassicParserTakes(std::string_view text) {
    win32::EnsureWinsock();
    const std::string address(text);
    // inet_addr answers the broadcast address with the same value as a refusal.
    return inet_addr(address.c_str()) != INADDR_NONE || address == "255.255.255.255";
}

std::optional<std::string> LookUpIpv4(const std::string& name) {
    win32::EnsureWinsock();
    addrinfo hints{};
    // Restricts the answers to IPv4, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
    std::array<char, INET_ADDRSTRLEN> dotted{};
    auto* peer = reinterpret_cast<sockaddr_in*>(found->ai_addr);
    if (inet_ntop(AF_INET, &peer->sin_addr, dotted.data(), dotted.size()) == nullptr) {
        return std::nullopt;
    }
    return std::string(dotted.data());
}

}  // namespace platform
