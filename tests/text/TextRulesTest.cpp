// SPDX-License-Identifier: MIT
// Text the programs write for people and spreadsheets: module text escaped for a terminal and for
// a CSV field, and the UTC time stamp of their records.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "text/CsvField.h"
#include "text/TerminalText.h"
#include "text/Timestamp.h"

namespace {

using namespace std::chrono;

TEST(TimestampTest, IsIso8601UtcWithMilliseconds) {
    struct Case {
        system_clock::time_point when;
        const char* text;
    };
    const Case kCases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {sys_days{2026y / December / 15} + 18h + 40min + 2s + 123ms, "2026-12-15T18:40:02.123Z"},
        {sys_days{2024y / February / 29} + 23h + 59min + 59s + 999ms + 999us,
         "2024-02-29T23:59:59.999Z"},
        {sys_days{1969y / December / 31} + 23h + 59min + 59s + 500ms, "1969-12-31T23:59:59.500Z"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715::IsoUtcTimestamp(c.when), c.text);
    }
}

TEST(TerminalTextTest, EscapesEveryByteThatIsNotPrintableAscii) {
    EXPECT_EQ(zr715::TerminalText("plain text 1,2;3"), "plain text 1,2;3");
    EXPECT_EQ(zr715::TerminalText("\x1b]0;title\x07"), "\\x1b]0;title\\x07");
    EXPECT_EQ(zr715::TerminalText("a\r\n\tb\\"), "a\\r\\n\\tb\\\\");
    EXPECT_EQ(zr715::TerminalText(std::string("\0\x7f\x9b\xff", 4)), "\\x00\\x7f\\x9b\\xff");
}

// Module text never reaches a terminal raw, in CSV as in the table.
TEST(CsvFieldTest, EscapesControlsAndDefusesFormulasButNotNumbers) {
    struct Case {
        std::string text;
        const char* field;
    };
    const Case kCases[] = {
        {"12", "12"},
        {"-12", "-12"},
        {"+1.5", "+1.5"},
        {"=1+2", "'=1+2"},
        {"+A1", "'+A1"},
        {"-", "'-"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "\\tx"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\r\nb", "a\\r\\nb"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=1,2", "\"'=1,2\""},
        {"", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(zr715::CsvField(c.text), c.field) << c.text;
    }
}

}  // namespace
