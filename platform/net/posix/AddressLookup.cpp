// SPDX-License-Identifier: MIT
#include "platform/net/AddressLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <array>
#include <memory>

namespace platform {

// Turns text and host names into IPv4 addresses with the C library. ClassicParserTakes asks
// inet_aton, which also accepts short forms, so "127.1" passes; LookUpIpv4 asks the resolver and
// returns the first address it lists in dotted form, or nothing on failure.
bool ClassicParserTakes(std::string_view text) {
    in_addr ignored{};
    return inet_aton(std::string(text).c_str(), &ignored) != 0;
}

std::optional<std::string> LookUpIpv4(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // Frees the whole list on both ways out below; the result is a string of its own, so it
    // outlives the list.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
    std::array<char, INET_ADDRSTRLEN> dotted{};
    const auto* peer = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (inet_ntop(AF_INET, &peer->sin_addr, dotted.data(), dotted.size()) == nullptr) {
        return std::nullopt;
    }
    return std::string(dotted.data());
}

}  // namespace platform
