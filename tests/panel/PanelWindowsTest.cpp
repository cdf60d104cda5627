// SPDX-License-Identifier: MIT
// The windows beyond the panel's own, driven as the operator drives them: their keys from any
// control, the names dialog, and what the save dialogs and a recording write next to what went
// over the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/PanelOperator.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;

using PanelWindowsTest = PanelModuleFixture;

// Drives the trend, traffic and channel names windows by their keys and checks the files they
// write. The file tests poll a simulated module, save or record through a WindowAnswer, and read
// the file back once the panel's run is over. Trend rows are cut into fields at the commas, where
// an empty field is kept, so "a,,b" gives three. The traffic text is turned back into the lines
// sent and compared with the module's own transcript.
std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::string field;
    for (const char c : row) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

TEST_F(PanelWindowsTest, TrendAndTrafficOpenFromTheirKeysWhicheverControlHasTheFocus) {
    const int kFocused[] = {res::IDC_ADDRESS, res::IDC_PASSWORD, res::IDC_CLEAR3, res::IDC_OFF8,
                            res::IDC_EXIT};
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        for (const int control : kFocused) {
            SCOPED_TRACE(control);
            // The focus is set again before Ctrl+L below, so that both keys start from the same
            // control even after the trend window has opened.
            p.SetFocusToItem(control);
            PressControlKey(p, 'T');
            EXPECT_TRUE(WindowShown(p.m_windows.Trend()));
            EXPECT_EQ(WindowTitle(p.m_windows.Trend()), "Trend");
            p.SetFocusToItem(control);
            PressControlKey(p, 'L');
            EXPECT_TRUE(WindowShown(p.m_windows.Traffic()));
            EXPECT_EQ(WindowTitle(p.m_windows.Traffic()), "Traffic");
            // The main window goes on working with them open.
            EXPECT_FALSE(p.m_bOnline);
            PressCloseBox(p.m_windows.Trend());
            PressCloseBox(p.m_windows.Traffic());
            // Both windows must be gone before the next round, or its checks could pass on windows
            // left over from this one.
            EXPECT_TRUE(WaitUntil([&] { return !p.m_windows.AnyOpen(); }, 5s));
        }
        // They close with the panel.
        PressControlKey(p, 'T');
        // Both windows are left open as the body returns, so the closing of the panel is what has
        // to close them.
        PressControlKey(p, 'L');
        EXPECT_TRUE(p.m_windows.Trend().IsOpen());
    });
    EXPECT_FALSE(panel.m_windows.AnyOpen());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PanelWindowsTest, NamesOpenInChannelOneEnterKeepsThemEscLeavesThemPerModule) {
    StartModule();
    {
        CIoPanelDlg panel;
        RunPanel(panel, [&](CIoPanelDlg& p) {
            Connect(p);
            ASSERT_TRUE(p.m_bOnline);
            const WindowAnswer kept("Channel names", "Door", OperatorKey::Return);
            PressControlKey(p, 'N');
            // The dialog runs inside the key press, so the answer is already known here without a
            // wait.
            ASSERT_TRUE(kept.Answered());
            EXPECT_TRUE(kept.FocusWasInAnEdit());
            EXPECT_EQ(kept.FocusedText(), "");
            EXPECT_EQ(p.m_history.Names()[0], "Door");

            // Esc leaves the names as they were; a name is cut at 32 characters.
            const WindowAnswer cancelled("Channel names", "Gate", OperatorKey::Escape);
            PressControlKey(p, 'N');
            ASSERT_TRUE(cancelled.Answered());
            // The dialog opens with the name kept before, which shows that it is filled from the
            // current names and not left blank.
            EXPECT_EQ(cancelled.FocusedText(), "Door");
            EXPECT_EQ(p.m_history.Names()[0], "Door");
            const WindowAnswer long_name("Channel names", std::string(40, 'x'),
                                         OperatorKey::Return);
            PressControlKey(p, 'N');
            ASSERT_TRUE(long_name.Answered());
            EXPECT_EQ(p.m_history.Names()[0], std::string(32, 'x'));
        });
    }
    // Kept for this module, and this module only.
    CIoPanelDlg again;
    // The first panel is already destroyed, so the name can only come back from what was stored
    // outside it.
    RunPanel(again, [&](CIoPanelDlg& p) {
        Connect(p);
        EXPECT_EQ(p.m_history.Names()[0], std::string(32, 'x'));
        p.OnDisconnect();
        // Any port other than the module's will do: 1, or 2 when the module itself sits on 1.
        p.SetItemText(res::IDC_PORT, std::to_string(Port() == 1 ? 2 : 1));
        p.OnConnect();
        // Whether this connect succeeds does not matter and is not checked; only the names for the
        // newly aimed port are.
        WaitUntilIdle(p);
        EXPECT_EQ(p.m_history.Names()[0], "");
    });
}

TEST_F(PanelWindowsTest, SavedTrendAndTrafficHoldWhatWentOverTheWireGapsIncluded) {
    StartModule();
    Module().SetInput(2, true);
    Module().SetCounter(4, 17);
    // Counter 3 stays silent in both polls, which puts a gap in each of them while the other
    // channels go on being read.
    Module().SetUnanswered("get_icnt3");
    const TemporaryDirectory folder;
    const std::string csv = (folder.Path() / "trend.csv").string();
    const std::string text = (folder.Path() / "traffic.txt").string();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        // Channel 1's name stands in both files.
        const WindowAnswer named("Channel names", "Press", OperatorKey::Return);
        PressControlKey(p, 'N');
        ASSERT_TRUE(named.Answered());
        // The second full poll. Connect's poll ran before channel 1 had its name, this one runs
        // after.
        ClickAndWait(p, res::IDC_REFRESH);

        PressControlKey(p, 'T');
        const WindowAnswer trendSave("Save the trend", csv, OperatorKey::Return);
        // The key goes to the trend window, not to the panel: Ctrl+S saves what the window it is
        // pressed in shows.
        PressControlKey(p.m_windows.Trend(), 'S');
        ASSERT_TRUE(trendSave.Answered());
        EXPECT_TRUE(trendSave.FocusWasInAnEdit());

        PressControlKey(p, 'L');
        const WindowAnswer trafficSave("Save the traffic", text, OperatorKey::Return);
        PressControlKey(p.m_windows.Traffic(), 'S');
        ASSERT_TRUE(trafficSave.Answered());
        EXPECT_TRUE(trafficSave.FocusWasInAnEdit());
    });
    EXPECT_TRUE(boxes.Boxes().empty());

    // Two full polls (Connect's and Refresh's): a row per channel each.
    const std::vector<std::string> rows = TextLines(FileText(csv));
    ASSERT_EQ(rows.size(), 1u + 16u) << FileText(csv);
    EXPECT_EQ(rows[0], "time,channel,name,input,counter");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        const std::vector<std::string> fields = Fields(rows[i]);
        ASSERT_EQ(fields.size(), 5u);
        // The time itself varies from run to run, so only its shape is checked: 24 characters
        // ending in Z.
        EXPECT_EQ(fields[0].size(), std::string("2026-12-18T08:40:02.123Z").size());
        EXPECT_EQ(fields[0].back(), 'Z');
        const int channel = std::stoi(fields[1]);
        // This holds for the rows of Connect's poll too, although they were read before the name
        // was given: the file carries the names as they stand when it is saved.
        EXPECT_EQ(fields[2], channel == 1 ? "Press" : "");
        EXPECT_EQ(fields[3], channel == 2 ? "1" : "0");
        // No reply to counter 3: an empty field, never 0.
        EXPECT_EQ(fields[4], channel == 3 ? "" : channel == 4 ? "17" : channel == 2 ? "1" : "0");
    }

    // The traffic: every line sent, the password only as stars, and the reply that never came.
    const std::string traffic = FileText(text);
    EXPECT_EQ(traffic.find(kPassword), std::string::npos);
    std::string sent;
    int noReply = 0;
    int named = 0;
    for (std::string line : TextLines(traffic)) {
        constexpr std::string_view kName = " [Press]";
        if (line.ends_with(kName)) {
            // The name is cut off after counting, so that "get_input1 [Press]" compares as the
            // "get_input1" that went over the wire.
            ++named;
            line.resize(line.size() - kName.size());
        }
        // Only lines with this mark were sent by the panel; the text starts three characters on,
        // past the mark.
        const std::size_t mark = line.find(" > ");
        if (mark != std::string::npos) {
            const std::string said = line.substr(mark + 3);
            // The stars are turned back into the password, because the module's transcript holds
            // the real login line.
            sent += (said == "********" ? std::string(kPassword) : said) + "\n";
        }
        noReply += line.find("! no reply to \"get_icnt3\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(noReply, 2) << traffic;
    EXPECT_EQ(named, 2 * 4) << traffic;  // get_input1, get_icnt1 and their replies, two polls
    // The file was saved while the panel was still online, so the quit line sent at closing is not
    // in it and is added here.
    EXPECT_TRUE(ModuleReceived(sent + "quit\n")) << traffic;
}

TEST_F(PanelWindowsTest, CtrlRRecordsEachReadingAsItComesUntilCtrlRAgain) {
    StartModule();
    Module().SetCounter(6, 66);
    const TemporaryDirectory folder;
    const std::string path = (folder.Path() / "recording.csv").string();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        PressControlKey(p, 'T');
        const WindowAnswer start("Record the readings", path, OperatorKey::Return);
        PressControlKey(p.m_windows.Trend(), 'R');
        // Recording starts after Connect's poll, so that poll's eight readings are not in the
        // file.
        ASSERT_TRUE(start.Answered());
        EXPECT_EQ(WindowTitle(p.m_windows.Trend()), "Trend - recording to " + path);
        ClickAndWait(p, res::IDC_REFRESH);
        ClickAndWait(p, res::IDC_REFRESH);
        // Read while the recording still runs: the header and two polls of eight rows must already
        // be in the file, not held back until the stop.
        EXPECT_EQ(TextLines(FileText(path)).size(), 1u + 16u);
        PressControlKey(p.m_windows.Trend(), 'R');
        EXPECT_EQ(WindowTitle(p.m_windows.Trend()), "Trend");
        // A poll after the stop; the row count checked below must still be 17.
        ClickAndWait(p, res::IDC_REFRESH);
    });
    const std::vector<std::string> rows = TextLines(FileText(path));
    ASSERT_EQ(rows.size(), 1u + 16u);
    EXPECT_EQ(rows[0], "time,channel,name,input,counter");
    // Row 0 is the header, so row 6 is channel 6 of the first recorded poll: no name, input 0,
    // counter 66.
    EXPECT_NE(rows[6].find(",6,,0,66"), std::string::npos) << rows[6];
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace commands_test
