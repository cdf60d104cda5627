// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"

namespace {

// Types port texts into the real panel's field and checks how ReadBackFields takes them. An
// accepted text sets m_nPort, shows no box and is written back as a plain number by
// RefreshDisplay. A rejected one leaves m_nPort at this earlier value and brings up exactly one
// message box.
constexpr std::uint32_t kEarlierPort = 4242;

struct PortCase {
    std::string typed;
    std::optional<std::uint32_t> port;  // empty: rejected
    const char* shownAfter;             // the port field after the next display refresh
};

// A leading plus is allowed before 6000 but not before 0, and numbers too large for 32 bits become
// 4294967295. At the length limit, "1", 30 spaces and "x" put the x at character 32, where it is
// ignored; with 29 spaces it is character 31 and rejects the text. Thirty zeros and "12" lose the
// 2 and read as 1.
const PortCase kPortCases[] = {
    {"6000", 6000, "6000"},
    {"  6000", 6000, "6000"},
    {"6000\t ", 6000, "6000"},
    {"\t6000", 6000, "6000"},
    {"+6000", 6000, "6000"},
    {" +6000 ", 6000, "6000"},
    {"006000", 6000, "6000"},
    {"0", 0, "0"},
    {"000", 0, "0"},
    {" 0\t", 0, "0"},
    {"", std::nullopt, nullptr},
    {"   ", std::nullopt, nullptr},
    {" \t ", std::nullopt, nullptr},
    {"+0", std::nullopt, nullptr},
    {"+", std::nullopt, nullptr},
    {"+ 6000", std::nullopt, nullptr},
    {"++6000", std::nullopt, nullptr},
    {"-1", std::nullopt, nullptr},
    {" -1", std::nullopt, nullptr},
    {"-0", std::nullopt, nullptr},
    {"60 00", std::nullopt, nullptr},
    {"6000x", std::nullopt, nullptr},
    {"6000.", std::nullopt, nullptr},
    {"abc", std::nullopt, nullptr},
    {"0x10", std::nullopt, nullptr},
    {"\v6000", std::nullopt, nullptr},  // only spaces and tabs count as blanks
    {"99999999999", 4294967295u, "4294967295"},
    {"4294967295", 4294967295u, "4294967295"},
    {"4294967296", 4294967295u, "4294967295"},
    // Only the first 31 characters are examined.
    {"1" + std::string(30, ' ') + "x", 1, "1"},
    {"1" + std::string(29, ' ') + "x", std::nullopt, nullptr},
    {std::string(30, '0') + "12", 1, "1"},
};

TEST(PortReadBackTest, PortTextsReadBackOrAreRejected) {
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        for (const PortCase& portCase : kPortCases) {
            SCOPED_TRACE("port text \"" + portCase.typed + "\"");
            const std::size_t boxesBefore = boxes.Boxes().size();
            // Set anew for each case, so that a port accepted earlier cannot pass for one left
            // untouched.
            p.m_nPort = kEarlierPort;
            p.SetItemText(res::IDC_PORT, portCase.typed);
            // Makes sure that the field kept the blanks and tabs as typed, or the case would test
            // another text.
            ASSERT_EQ(p.GetItemText(res::IDC_PORT), portCase.typed);

            const bool accepted = p.ReadBackFields();

            EXPECT_EQ(accepted, portCase.port.has_value());
            EXPECT_EQ(p.m_nPort, portCase.port.value_or(kEarlierPort));
            if (portCase.port) {
                EXPECT_EQ(boxes.Boxes().size(), boxesBefore);
                p.RefreshDisplay();
                EXPECT_EQ(p.GetItemText(res::IDC_PORT), portCase.shownAfter);
            } else {
                ASSERT_EQ(boxes.Boxes().size(), boxesBefore + 1);
                EXPECT_EQ(boxes.Boxes().back().text, "Please enter a positive integer.");
            }
        }
    });
}

}  // namespace
