// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr715 {

// The module's address as the command line takes it: dotted decimal IPv4 in four parts, each 0
// to 255 without a leading zero, or an IPv4 host name. Octal, hex and short forms that the
// classic parser would take ("127.0.0.010" is 127.0.0.8 there, "0x7f.1" and "127.1" are
// 127.0.0.1) are refused, so an address never reaches another machine than it reads.

// Why `text` is no address the command line takes; nullopt when it is one.
std::optional<std::string> AddressProblem(std::string_view text);

// The address to connect to, as dotted decimal text: `text` itself when it is dotted, else the
// first IPv4 address its host name resolves to (getaddrinfo, which may block while it asks the
// name service). nullopt when the name resolves to no IPv4 address.
std::optional<std::string> ResolveAddress(const std::string& text);

}  // namespace zr715
