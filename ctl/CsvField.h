// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zr715ctl {

// One CSV field holding text from the module. A text that a spreadsheet would run as a formula
// (beginning with =, +, -, @, a tab or a CR) and that is not a number gets a ' in front. Then,
// as RFC 4180 has it, a field holding a comma, a quote or a line break goes in quotes, its quotes
// doubled.
std::string CsvField(std::string_view text);

}  // namespace zr715ctl
