// SPDX-License-Identifier: MIT
// The dialog manager's own keyboard on the panel's template: keys posted to the control with the
// focus go through the modal loop as typed keys do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/PanelTemplate.h"
#include "res/ResourceIds.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

// Each test gives ScriptedDialog a list of steps, runs DoModal, and compares what was recorded
// with what the key should have done. The tests count on a key pressed in one step being handled
// before the next step runs, so its effect is read a step later. A run that no key ends is
// expected to return 0, which keeps it apart from OK (1) and Cancel (2).
int Focused(const ScriptedDialog& dialog) {
    return dialog.FocusedItemId();
}

TEST(DialogKeyboard, TabVisitsTheThirtyOneStopsInTemplateOrderAndWrapsAround) {
    std::vector<int> expected;
    for (const platform::ControlTemplate& control : res::kPanelControls) {
        if (control.style & platform::kTabStop) {
            expected.push_back(control.id);
        }
    }
    ASSERT_EQ(expected.size(), 31u);
    // The first stop again at the end: the 32nd visit must come back to it, which is the
    // wrap-around.
    expected.push_back(expected.front());

    std::vector<int> visited;
    std::vector<ScriptedDialog::Step> steps;
    for (std::size_t stop = 0; stop < expected.size(); ++stop) {
        // Reads the focus before pressing Tab, so the first entry is the control the dialog opens
        // on and 32 steps give 32 visits.
        steps.push_back([&](ScriptedDialog& d) {
            visited.push_back(Focused(d));
            d.PressKey(VK_TAB);
        });
    }
    ScriptedDialog dialog(steps);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(visited, expected);
}

TEST(DialogKeyboard, AnEditFieldReachedByTabHasItsWholeTextSelected) {
    DWORD selection = 0;
    ScriptedDialog dialog({
        [](ScriptedDialog& d) {
            d.SetItemText(res::IDC_PORT, "6000");
            d.SetFocusToItem(res::IDC_ADDRESS);
            SendMessageA(d.Item(res::IDC_ADDRESS), EM_SETSEL, 0, 0);
            d.PressKey(VK_TAB);
        },
        [&](ScriptedDialog& d) {
            EXPECT_EQ(Focused(d), res::IDC_PORT);
            // Called without pointers, EM_GETSEL packs the start of the selection in the low word
            // and its end in the high one. "6000" selected whole gives 0 and 4.
            selection = static_cast<DWORD>(SendMessageA(d.Item(res::IDC_PORT), EM_GETSEL, 0, 0));
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 4);
}

TEST(DialogKeyboard, EnterAndEscEndTheRunAsOkAndCancelWithoutPressingAButton) {
    struct Case {
        const char* key;
        UINT virtualKey;
        int result;
    };
    // 1 and 2 are the system's IDOK and IDCANCEL. The second step only runs when the key failed to
    // end the dialog.
    for (const Case& c : {Case{"Enter", VK_RETURN, 1}, Case{"Esc", VK_ESCAPE, 2}}) {
        SCOPED_TRACE(c.key);
        ScriptedDialog dialog({[&](ScriptedDialog& d) {
                                   d.SetFocusToItem(res::IDC_PASSWORD);
                                   d.PressKey(c.virtualKey);
                               },
                               [](ScriptedDialog&) { ADD_FAILURE() << "the window stayed open"; }});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(dialog.commands.empty());
    }
}

TEST(DialogKeyboard, EnterAndSpaceOnAPushButtonPressIt) {
    for (const UINT key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key);
        ScriptedDialog dialog({[&](ScriptedDialog& d) {
                                   d.SetFocusToItem(res::IDC_DISCONNECT);
                                   d.PressKey(key);
                               },
                               [](ScriptedDialog&) {}});
        // A result of 0 and not 1 shows that Enter pressed the focused button instead of ending
        // the dialog as OK.
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(dialog.commands, std::vector<int>{res::IDC_DISCONNECT});
    }
}

TEST(DialogKeyboard, F1AsksForHelp) {
    ScriptedDialog dialog({[](ScriptedDialog& d) { d.TypeKey(VK_F1); }, [](ScriptedDialog&) {}});
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.helpRequests, 1);
}

}  // namespace
