// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr715bridge {

// Where a server of the bridge listens: an IPv4 address written out in dotted decimal (no host
// name, so what it binds to is what the file says) and a port.
struct ListenAddress {
    std::string address;
    std::uint16_t port = 0;

    bool operator==(const ListenAddress&) const = default;
};

// "127.0.0.1:9715" as a ListenAddress; nullopt with `problem` set when it is none.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string* problem);

// "<server>: cannot listen on 127.0.0.1:9715: Address already in use", from the explanation
// platform::ListenTcp gave, of which the system's reason comes last.
std::string ListenFailure(std::string_view server, const ListenAddress& where,
                          std::string_view explanation);

}  // namespace zr715bridge
