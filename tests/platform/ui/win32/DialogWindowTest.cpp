// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

// Each test acts on a running ScriptedDialog from within its steps, keeps what it saw in local
// variables, and checks those after DoModal has returned. Results are copied out because the
// window and its controls exist only during the run.
TEST(DialogWindow, OnlyTheOperatorsEditsAreReportedAsEdits) {
    std::string typed;
    ScriptedDialog dialog({
        [](ScriptedDialog& d) {
            d.SetItemText(res::IDC_ADDRESS, "10.0.0.1");
            d.SetItemText(res::IDC_STATUS, "ON Line");
            d.SetFocusToItem(res::IDC_PORT);
            // A posted WM_CHAR reaches the edit field as typing does, so it must be reported,
            // unlike the two texts set by the program. The next step reads the field, once the
            // message has been handled.
            PostMessageA(d.Item(res::IDC_PORT), WM_CHAR, '7', 1);
        },
        [&](ScriptedDialog& d) { typed = d.GetItemText(res::IDC_PORT); },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(typed, "7");
    EXPECT_EQ(dialog.edits, std::vector<int>{res::IDC_PORT});
}

TEST(DialogWindow, ItemTextsAreTheBytesWrittenAndMissingItemsReadEmpty) {
    const std::string address = "127.0.0.1 \t~";
    std::string read;
    // Starts as something other than empty, so the final check proves that the read of an id with
    // no control returned "".
    std::string missing = "unread";
    ScriptedDialog dialog({[&](ScriptedDialog& d) {
        d.SetItemText(res::IDC_ADDRESS, address);
        read = d.GetItemText(res::IDC_ADDRESS);
        missing = d.GetItemText(4242);
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(read, address);
    EXPECT_EQ(missing, "");
}

TEST(DialogWindow, TheBusyCursorShowsOverTheWindowWhileBusy) {
    HCURSOR whileBusy = nullptr;
    HCURSOR afterwards = nullptr;
    const HCURSOR working = LoadCursorA(nullptr, IDC_APPSTARTING);
    ScriptedDialog dialog({[&](ScriptedDialog& d) {
        d.ShowBusy(true);
        // Sent by hand because the real pointer may be anywhere; HTCLIENT makes the window choose
        // its cursor as for a move over its client area.
        SendMessageA(d.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(d.Window()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        whileBusy = GetCursor();
        d.ShowBusy(false);
        afterwards = GetCursor();
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(whileBusy, working);
    EXPECT_NE(afterwards, working);
}

}  // namespace
