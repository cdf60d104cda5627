// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The classic parser takes `text` as an IPv4 address of some form: dotted parts in decimal,
// octal or hex, fewer than four parts allowed ("127.1").
bool ClassicParserTakes(std::string_view text);

// The first IPv4 address the system's resolver finds for `name`, in dotted decimal; nullopt when
// there is none. May block while it asks the name service.
std::optional<std::string> LookUpIpv4(const std::string& name);

}  // namespace platform
