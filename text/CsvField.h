// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zr715 {

// One CSV field holding text from the module. Control characters and bytes from 0x80 on are
// escaped as on a terminal (see TerminalText), so that no field can reach a terminal raw. A text
// that a spreadsheet would run as a formula (beginning with =, +, - or @) and that is not a number
// gets a ' in front. Then, as RFC 4180 has it, a field holding a comma or a quote goes in quotes,
// its quotes doubled.
std::string CsvField(std::string_view text);

}  // namespace zr715
