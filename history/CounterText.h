// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace history {

// The counter's reply as a number when it is one written the usual way ("0", "42", "-3"), so
// that writing the number gives back exactly the text that came: nothing is lost by keeping the
// number alone. Otherwise (" 42", "007", "4x", an empty line, too large) none.
std::optional<std::int64_t> WholeNumber(std::string_view text);

}  // namespace history
