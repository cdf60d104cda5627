// SPDX-License-Identifier: MIT
#include "text/CsvField.h"

#include "text/TerminalText.h"

namespace zr715 {
namespace {

// Builds a CSV field in an order that matters: TerminalText escapes first, the formula check then
// sees the escaped text, and quoting comes last, so that it also encloses an added apostrophe.
constexpr std::string_view kFormulaStarts = "=+-@";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional sign, digits, and an optional fraction: "-5", "+1.25".
bool IsNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    bool digits = false;
    bool point = false;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Without a digit, "-", "." and "" are no numbers; "5." and ".5" are.
    return digits;
}

}  // namespace

std::string CsvField(std::string_view text) {
    const std::string escaped = TerminalText(text);
    std::string field;
    // A leading tab is already a backslash here, so it gets no apostrophe.
    if (!escaped.empty() && kFormulaStarts.find(escaped.front()) != std::string_view::npos &&
        !IsNumber(escaped)) {
        field = '\'';
    }
    field += escaped;
    if (field.find_first_of(",\"") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    // For =1,2 the field is '=1,2 by now and leaves as "'=1,2".
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

}  // namespace zr715
