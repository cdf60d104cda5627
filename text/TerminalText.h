// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zr715 {

// Module text made safe for a terminal: printable ASCII stays, a backslash doubles, CR, LF and
// tab become \r, \n and \t, and every other byte (control characters, DEL, bytes from 0x80 on)
// becomes \xHH, so no reply can move the cursor, retitle or clear the terminal.
std::string TerminalText(std::string_view text);

}  // namespace zr715
