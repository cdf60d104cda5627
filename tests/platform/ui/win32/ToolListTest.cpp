// SPDX-License-Identifier: MIT
// A tool window's list body with 100,000 rows: only the rows that show are asked for, and the
// selection stays on its rows when rows leave the front.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/ui/win32/ProbeTool.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

using platform::ToolBody;

// Drives a list body through the tool window and looks at the list control itself with its LVM
// messages. The probe records which rows it is asked for, which shows how much work a long list
// causes, and SelectedRows is compared before and after changes of the row count. Each test opens
// the tool in one step, does its work in the next and compares after the dialog has ended.
// UpdateWindow separates the effects of one change from those of the next by painting at once.
constexpr std::size_t kRows = 100'000;

class ToolList : public ::testing::Test {
  protected:
    void SetUp() override { ProbeTool::ClearKeptPlace(); }
    void TearDown() override { ProbeTool::ClearKeptPlace(); }
};

// The row travels in wParam, so the item carries just the column and the buffer; text beyond 63
// characters is cut.
std::string ItemText(HWND list, int row) {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The mask limits the change to the selected bit of one row, so repeated calls add rows to the
// selection.
void Select(HWND list, int row) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

TEST_F(ToolList, AHundredThousandRowsAskOnlyForTheRowsThatShow) {
    ProbeTool tool(ToolBody::List);
    std::size_t askedAtFirst = 0;
    std::size_t lastAskedAtFirst = 0;
    LRESULT count = 0;
    std::string text;
    LRESULT topAfterShow = 0;
    bool shownRowAsked = false;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            tool.SetRowCount(kRows);
            UpdateWindow(tool.Body());
            askedAtFirst = tool.rowsAsked.size();
            // With no row asked for there is no maximum to read; kRows then stands in and fails
            // the limit of 200 below.
            lastAskedAtFirst = askedAtFirst > 0
                                   ? *std::max_element(tool.rowsAsked.begin(), tool.rowsAsked.end())
                                   : kRows;
            count = SendMessageA(tool.Body(), LVM_GETITEMCOUNT, 0, 0);
            // Reading a row's text may ask the probe as well, so this comes after the first counts
            // are taken and before the record is cleared.
            text = ItemText(tool.Body(), 42);
            tool.rowsAsked.clear();
            tool.ShowRow(kRows - 10);
            UpdateWindow(tool.Body());
            topAfterShow = SendMessageA(tool.Body(), LVM_GETTOPINDEX, 0, 0);
            shownRowAsked = std::find(tool.rowsAsked.begin(), tool.rowsAsked.end(), kRows - 10) !=
                            tool.rowsAsked.end();
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(count, static_cast<LRESULT>(kRows));
    EXPECT_GT(askedAtFirst, 0u);
    // The limits are loose on purpose of size: a row may be asked for more than once, but the
    // total stays far below 100,000.
    EXPECT_LT(askedAtFirst, 1000u);
    EXPECT_LT(lastAskedAtFirst, 200u);
    EXPECT_EQ(text, "row 42");
    // Row 99,990 was to be shown, so the top line must lie beyond 99,800.
    EXPECT_GT(topAfterShow, static_cast<LRESULT>(kRows - 200));
    EXPECT_TRUE(shownRowAsked);
}

// As the rows go: up with their rows when some leave the front, gone with the dropped ones, and
// all gone when the list starts over with fewer rows.
TEST_F(ToolList, TheSelectionMovesUpWithItsRowsAndGoesWithDroppedOnes) {
    ProbeTool tool(ToolBody::List);
    std::vector<std::size_t> before;
    std::vector<std::size_t> afterDrop;
    std::vector<std::size_t> afterAppend;
    std::vector<std::size_t> afterClear;
    // Starts with an entry, so the check for an empty result fails if the step never assigns it.
    std::vector<std::size_t> afterStartOver{99};
    std::string firstRow;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            tool.SetRowCount(kRows);
            for (const int row : {3, 5, 9, 40'000}) {
                Select(tool.Body(), row);
            }
            before = tool.SelectedRows();
            // The probe's texts now start at 4, matching the four rows about to leave, so row 0
            // reads "row 4".
            tool.firstRowNumber = 4;
            // Four rows leave the front: selected row 3 goes with them, 5 becomes 1, 9 becomes 5
            // and 40,000 becomes 39,996.
            tool.SetRowCount(kRows + 1, 4);
            afterDrop = tool.SelectedRows();
            firstRow = ItemText(tool.Body(), 0);
            tool.SetRowCount(kRows + 50);
            afterAppend = tool.SelectedRows();
            tool.ClearSelection();
            afterClear = tool.SelectedRows();
            Select(tool.Body(), 2);
            // Row 2 would still exist among ten rows, yet its selection must go: a smaller count
            // with nothing dropped means a new list.
            tool.SetRowCount(10);
            afterStartOver = tool.SelectedRows();
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(before, (std::vector<std::size_t>{3, 5, 9, 40'000}));
    EXPECT_EQ(afterDrop, (std::vector<std::size_t>{1, 5, 39'996}));
    EXPECT_EQ(afterAppend, afterDrop);
    EXPECT_TRUE(afterClear.empty());
    EXPECT_TRUE(afterStartOver.empty());
    EXPECT_EQ(firstRow, "row 4");
}

// Rows added after the last one change nothing that shows; rows gone from the front change
// every line that shows.
TEST_F(ToolList, ShownLinesAreRedrawnWhenRowsLeaveTheFrontOnly) {
    ProbeTool tool(ToolBody::List);
    // Both flags start at the opposite of what is expected, so a step that did not run cannot
    // pass.
    BOOL dirtyAfterAppend = TRUE;
    BOOL dirtyAfterDrop = FALSE;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            tool.SetRowCount(kRows);
            // Empties the update region, so anything dirty afterwards comes from the append.
            UpdateWindow(tool.Body());
            tool.SetRowCount(kRows + 100);
            dirtyAfterAppend = GetUpdateRect(tool.Body(), nullptr, FALSE);
            UpdateWindow(tool.Body());
            // The total stays the same while 100 rows leave the front and 100 join the end, so
            // only the second argument tells that the shown lines changed.
            tool.SetRowCount(kRows + 100, 100);
            dirtyAfterDrop = GetUpdateRect(tool.Body(), nullptr, FALSE);
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_FALSE(dirtyAfterAppend);
    EXPECT_TRUE(dirtyAfterDrop);
}

}  // namespace
