// SPDX-License-Identifier: MIT
#include "text/TerminalText.h"

namespace zr715 {

// Rewrites text byte by byte as printable ASCII. Backslashes are doubled, so an escape made here
// differs from the same characters in the input.
std::string TerminalText(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += "\\x";
            // Being unsigned, byte gives indexes from 0 to 15: 0x9b yields 9 and 11, hence \x9b.
            shown += kHexDigits[byte >> 4];
            shown += kHexDigits[byte & 0xf];
        }
    }
    return shown;
}

}  // namespace zr715
