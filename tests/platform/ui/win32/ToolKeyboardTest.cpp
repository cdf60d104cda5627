// SPDX-License-Identifier: MIT
// A tool window's keyboard, in the panel dialog's modal loop: Tab between its controls and its
// body, and its Ctrl shortcuts whichever of its controls has the focus.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/ui/win32/ProbeTool.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

using platform::ToolBody;

// Types real keystrokes into a tool window and checks who receives them: the focused control, the
// tool window's shortcuts or the owner dialog's. Input sent with SendInput is handled later by the
// modal loop, so a step that types ends with WaitUntil on a visible effect, and the following step
// reads the result. The command ids are distinct, so a recorded id tells which shortcut fired and
// whether the dialog took a key meant for the tool window.
constexpr int kSaveCommand = 21;
constexpr int kRefreshCommand = 22;
constexpr int kPasteCommand = 23;
constexpr int kDialogCommand = 31;

void PutOnClipboard(HWND owner, const char* text) {
    if (!OpenClipboard(owner)) {
        return;
    }
    EmptyClipboard();
    // CF_TEXT data must end in a null character, so the terminator is counted and copied.
    const std::size_t size = std::strlen(text) + 1;
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    // Once this succeeds the system owns the memory, so it is not freed here.
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

// Starts and leaves each test without a kept place, as closing the tool window stores one.
class ToolKeyboard : public ::testing::Test {
  protected:
    void SetUp() override { ProbeTool::ClearKeptPlace(); }
    void TearDown() override { ProbeTool::ClearKeptPlace(); }
};

// Typed into the edit, then an 'x' that shows when the keys before it have been handled; or into
// the list, where only a command shows.
TEST_F(ToolKeyboard, CtrlAndALetterReachesTheToolWindowWhereverTheFocusIsButAnEditKeepsItsOwn) {
    struct Case {
        const char* name;
        bool inEdit;
        std::initializer_list<WORD> keys;
        std::vector<int> toolCommands;
        const char* text;
    };
    // The text column is what the edit holds at the end. With Ctrl+V it starts as "a", the
    // clipboard's "v" is pasted after it and the typed 'x' follows: "avx". A shortcut the edit has
    // no use for leaves just "ax", and the list cases leave "a" untouched.
    const Case cases[] = {
        {"Ctrl+S in the edit", true, {VK_CONTROL, 'S'}, {kSaveCommand}, "ax"},
        {"Ctrl+R in the edit", true, {VK_CONTROL, 'R'}, {kRefreshCommand}, "ax"},
        {"the dialog's Ctrl+T is not the tool window's", true, {VK_CONTROL, 'T'}, {}, "ax"},
        {"S alone types", true, {'S'}, {}, "asx"},
        {"Ctrl+V pastes in the edit", true, {VK_CONTROL, 'V'}, {}, "avx"},
        {"Ctrl+V in the list", false, {VK_CONTROL, 'V'}, {kPasteCommand}, "a"},
        {"Ctrl+S in the list", false, {VK_CONTROL, 'S'}, {kSaveCommand}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeTool tool(ToolBody::List);
        tool.AddShortcut('S', kSaveCommand);
        tool.AddShortcut('R', kRefreshCommand);
        tool.AddShortcut('V', kPasteCommand);
        std::string text;
        ScriptedDialog dialog({
            [&](ScriptedDialog& d) { tool.Open(d); },
            [&](ScriptedDialog& d) {
                PutOnClipboard(tool.Window(), "v");
                const HWND edit = tool.Control(ProbeTool::kFindEdit);
                SetForegroundWindow(tool.Window());
                SetFocus(c.inEdit ? edit : tool.Body());
                SetWindowTextA(edit, "a");
                // Puts the caret behind the "a"; setting the text leaves it at the start, and
                // typed letters would land in front.
                SendMessageA(edit, EM_SETSEL, 1, 1);
                ScriptedDialog::TypeKeys(tool.Window(), c.keys);
                if (c.inEdit) {
                    ScriptedDialog::TypeKeys(tool.Window(), {'X'});
                    // Keyboard input keeps its order, so once the 'x' is in the edit, the keys
                    // typed before it have been dealt with, even those that should have no effect.
                    d.WaitUntil([&] { return tool.GetText(ProbeTool::kFindEdit).ends_with('x'); });
                } else {
                    // The list shows no typed text, so the command itself is the sign; both list
                    // cases expect one.
                    d.WaitUntil([&] { return !tool.commands.empty(); });
                }
            },
            [&](ScriptedDialog&) { text = tool.GetText(ProbeTool::kFindEdit); },
        });
        // The same letter is a shortcut of the owner only. Typed in the tool window, Ctrl+T must
        // reach neither command list.
        dialog.AddShortcut('T', kDialogCommand);
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(tool.commands, c.toolCommands);
        EXPECT_TRUE(dialog.commands.empty());
        EXPECT_EQ(text, c.text);
    }
}

// Typed keys, one step each: Tab from the edit visits the box, the button, the body, and comes
// back; Space ticks the box; Esc and Enter leave the window open.
TEST_F(ToolKeyboard, TabVisitsTheStripAndTheBodyAndSpaceTicksTheBox) {
    ProbeTool tool(ToolBody::Drawing);
    std::vector<HWND> visited;
    std::vector<HWND> expected;
    std::vector<ScriptedDialog::Step> steps{
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            // Filled in a step because the controls exist only once the window is open. The label
            // is left out, as Tab does not stop there.
            expected = {tool.Control(ProbeTool::kFindEdit), tool.Control(ProbeTool::kPause),
                        tool.Control(ProbeTool::kSave), tool.Body(),
                        tool.Control(ProbeTool::kFindEdit)};
            SetForegroundWindow(tool.Window());
            SetFocus(expected.front());
        },
    };
    // Five steps record five stops but press Tab four times: after the fifth entry the size is no
    // longer below 5, so the last step only records the return to the edit.
    for (int stop = 0; stop < 5; ++stop) {
        steps.push_back([&](ScriptedDialog& d) {
            const HWND before = GetFocus();
            visited.push_back(before);
            if (visited.size() < 5) {
                ScriptedDialog::TypeKeys(tool.Window(), {VK_TAB});
                // The handle is captured by value, because the wait is polled on later ticks,
                // after this step's locals are gone.
                d.WaitUntil([before] { return GetFocus() != before; });
            }
        });
    }
    steps.push_back([&](ScriptedDialog& d) {
        SetFocus(tool.Control(ProbeTool::kPause));
        ScriptedDialog::TypeKeys(tool.Window(), {VK_SPACE});
        ScriptedDialog::TypeKeys(tool.Window(), {VK_ESCAPE});
        ScriptedDialog::TypeKeys(tool.Window(), {VK_RETURN});
        // The box's command is the awaited sign that Space has been handled.
        d.WaitUntil([&] { return !tool.commands.empty(); });
    });
    bool openAfterKeys = false;
    bool ticked = false;
    steps.push_back([&](ScriptedDialog&) {
        openAfterKeys = tool.IsOpen();
        ticked = tool.IsChecked(ProbeTool::kPause);
    });
    ScriptedDialog dialog(steps);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(visited, expected);
    // Exactly one command may arrive, the box's own; one sent by Enter or Esc would make the list
    // longer.
    EXPECT_EQ(tool.commands, std::vector<int>{ProbeTool::kPause});
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(openAfterKeys);
}

}  // namespace
