// SPDX-License-Identifier: MIT
// A dialog's own menu entries, in its system menu, and its Ctrl shortcuts, whichever control has
// the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

// The tests add menu entries and shortcuts to a ScriptedDialog before DoModal, then use them from
// inside its steps and compare the command ids that arrive with those registered. Menu choices are
// sent straight to the window as WM_SYSCOMMAND, while shortcuts are typed as real key input, which
// arrives later and has to be waited for. Both end up in the dialog's list of commands, in the
// order they were handled.
struct Entry {
    const char* text;
    int commandId;
};
constexpr Entry kEntries[] = {{"Trend...", 501}, {"Traffic...", 502}, {"Channel names...", 503}};

TEST(DialogMenu, TheEntriesFollowTheSystemMenusOwnAfterALineAndChoosingOneIsItsCommand) {
    std::vector<std::string> texts;
    std::vector<UINT> ids;
    bool lineBefore = false;
    int systemEntries = 0;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) {
            // FALSE asks for the window's own copy of the system menu; TRUE would reset it and
            // lose the added entries.
            const HMENU menu = GetSystemMenu(d.Window(), FALSE);
            const int count = GetMenuItemCount(menu);
            // The added entries are the last three and the line sits just before them. In a menu
            // of 10 items they start at position 7, the line is at 6, and positions 0 to 5 are the
            // system's, so systemEntries is 6.
            const int first = count - static_cast<int>(std::size(kEntries));
            systemEntries = first - 1;
            lineBefore = (GetMenuState(menu, first - 1, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            for (int position = first; position < count; ++position) {
                char text[64] = {};
                GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
                texts.emplace_back(text);
                ids.push_back(GetMenuItemID(menu, position));
            }
            // As the menu sends it: the low four bits are the system's.
            for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
                // With bits set in the low four, an id of 0x10 arrives as 0x12 and is recognised
                // only if those bits are masked off.
                SendMessageA(d.Window(), WM_SYSCOMMAND, *id | 0x2, 0);
            }
        },
    });
    for (const Entry& entry : kEntries) {
        dialog.AddWindowMenuEntry(entry.text, entry.commandId);
    }
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_GT(systemEntries, 0);
    EXPECT_TRUE(lineBefore);
    ASSERT_EQ(texts.size(), std::size(kEntries));
    for (std::size_t index = 0; index < std::size(kEntries); ++index) {
        EXPECT_EQ(texts[index], kEntries[index].text);
        // A multiple of 16 survives that masking unchanged, and staying below SC_SIZE keeps clear
        // of the system's own commands.
        EXPECT_EQ(ids[index] % 16, 0u);
        EXPECT_LT(ids[index], static_cast<UINT>(SC_SIZE));
    }
    EXPECT_EQ(dialog.commands, (std::vector<int>{503, 502, 501}));
}

TEST(DialogMenu, TheSystemsOwnCommandsStillWork) {
    ScriptedDialog dialog({
        [](ScriptedDialog& d) { SendMessageA(d.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); },
        [](ScriptedDialog&) { ADD_FAILURE() << "the window stayed open"; },
    });
    dialog.AddWindowMenuEntry("Trend...", 501);
    // Closing by the system menu must still count as Cancel, 2, although the dialog now handles
    // WM_SYSCOMMAND for its entries.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(dialog.commands.empty());
}

// Typed on the system's keyboard into the panel's address field, then an 'x' that shows when the
// keys before it have been handled.
TEST(DialogMenu, CtrlAndALetterIsTheShortcutsCommandAndNothingTypedInTheEditWithTheFocus) {
    struct Case {
        const char* name;
        std::initializer_list<WORD> keys;
        std::vector<int> commands;
        const char* text;
    };
    const Case cases[] = {
        {"Ctrl+T", {VK_CONTROL, 'T'}, {601}, "ax"},
        {"Ctrl+N", {VK_CONTROL, 'N'}, {603}, "ax"},
        {"T alone types", {'T'}, {}, "atx"},
        {"Ctrl+Shift+T is not Ctrl+T", {VK_CONTROL, VK_SHIFT, 'T'}, {}, "ax"},
        {"Ctrl+Alt+T is not Ctrl+T", {VK_CONTROL, VK_MENU, 'T'}, {}, "ax"},
        {"Ctrl+Q is none", {VK_CONTROL, 'Q'}, {}, "ax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        ScriptedDialog dialog({
            [&](ScriptedDialog& d) {
                d.SetItemText(res::IDC_ADDRESS, "a");
                d.SetFocusToItem(res::IDC_ADDRESS);
                // Puts the caret behind the "a", so typed letters are appended: T alone and then X
                // give "atx", and a T that is swallowed leaves "ax".
                SendMessageA(d.Item(res::IDC_ADDRESS), EM_SETSEL, 1, 1);
                ScriptedDialog::TypeKeys(d.Window(), c.keys);
                // Keys are handled in the order typed, so once the 'x' is in the field the
                // combination before it has had its whole effect, even when that effect is
                // nothing.
                ScriptedDialog::TypeKeys(d.Window(), {'X'});
                d.WaitUntil([&d] { return d.GetItemText(res::IDC_ADDRESS).ends_with('x'); });
            },
            [&](ScriptedDialog& d) { text = d.GetItemText(res::IDC_ADDRESS); },
        });
        dialog.AddShortcut('T', 601);
        dialog.AddShortcut('l', 602);
        dialog.AddShortcut('N', 603);
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(dialog.commands, c.commands);
        EXPECT_EQ(text, c.text);
    }
}

TEST(DialogMenu, AShortcutGivenInLowerCaseIsTheCapitalLetterWithCtrl) {
    ScriptedDialog dialog({
        [](ScriptedDialog& d) {
            d.SetFocusToItem(res::IDC_PORT);
            ScriptedDialog::TypeKeys(d.Window(), {VK_CONTROL, 'L'});
            // A shortcut leaves no text behind to wait for, so the wait is for the command itself.
            d.WaitUntil([&d] { return !d.commands.empty(); });
        },
    });
    // The key code of a letter is its capital, 'L' here, so the lower-case 'l' has to be converted
    // before it can match.
    dialog.AddShortcut('l', 602);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.commands, std::vector<int>{602});
}

}  // namespace
