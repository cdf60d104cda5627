// SPDX-License-Identifier: MIT
#include "bridge/config/ListenAddress.h"

#include <arpa/inet.h>

#include <charconv>

namespace zr715bridge {

// Turns "address:port" text into a ListenAddress and words the message for a failed listen.
// Parsing splits at the last colon, checks the address, then the port, and stops at the first
// fault; `problem` is written only on failure and must not be null then.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string* problem) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        *problem = "must be an IPv4 address and a port, such as 127.0.0.1:9715";
        return std::nullopt;
    }
    ListenAddress listen{std::string(text.substr(0, colon)), 0};
    // inet_pton takes four decimal parts only: no short, octal or hex forms, no names.
    in_addr parsed{};
    if (inet_pton(AF_INET, listen.address.c_str(), &parsed) != 1) {
        *problem = "\"" + listen.address + "\" is no IPv4 address in dotted decimal";
        return std::nullopt;
    }
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // For an unsigned, from_chars takes no sign or leading space, and an `end` short of the text's
    // end gives away "80x". 65536 parses but is out of range, "080" falls to the leading zero
    // test, and the empty test must precede front().
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() ||
        port < 1 || port > 65535 || portText.front() == '0') {
        *problem = "the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    listen.port = static_cast<std::uint16_t>(port);
    return listen;
}

std::string ListenFailure(std::string_view server, const ListenAddress& where,
                          std::string_view explanation) {
    // "bind: Address already in use" becomes "Address already in use"; without a ": " the whole
    // text stays.
    const std::size_t colon = explanation.rfind(": ");
    const std::string_view reason =
        colon == std::string_view::npos ? explanation : explanation.substr(colon + 2);
    return std::string(server) + ": cannot listen on " + where.address + ":" +
           std::to_string(where.port) + ": " + std::string(reason);
}

}  // namespace zr715bridge
