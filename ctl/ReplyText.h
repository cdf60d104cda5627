// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zr715ctl {

// What zr715ctl makes of a reply's text.

// The text without the CR a module that ends its lines with CR LF leaves at its end.
std::string_view WithoutTrailingCr(std::string_view text);

// The module refused the command: its reply begins with ERROR.
bool IsRefusal(std::string_view text);

// A counter that is a decimal integer (digits only, leading zeros allowed) that fits 64 bits;
// nullopt for any other text, which is then shown as it came.
std::optional<std::uint64_t> CounterValue(std::string_view text);

}  // namespace zr715ctl
