// SPDX-License-Identifier: MIT
// The save dialog, answered from a timer that runs in its own modal loop: it opens owned by the
// window given, with the focus in its file name field, and a full path typed there with Enter
// is the answer.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ToolWindow.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

// Each case opens the save dialog from a ScriptedDialog step, which blocks until the dialog is
// answered, so a timer started just before does the answering. The timer callback finds the dialog
// by its title, notes its owner and focus in the current Answer, and types the reply. The test
// then compares the notes and the returned name after both dialogs have closed.
constexpr char kTitle[] = "Save the traffic";

// What the timer saw of the save dialog, and what it typed.
struct Answer {
    std::string typed;
    bool cancel = false;
    HWND owner = nullptr;
    HWND seenOwner = nullptr;
    std::string focusClass;
    std::string focusText;
    bool answered = false;
};
// A timer callback gets no pointer from its caller, so the current case is reached through this
// global. It is set before each run and cleared after it.
Answer* g_answer = nullptr;

// Stores the window through `found` and returns FALSE to end the search; TRUE moves on to the next
// window. Hidden windows are passed over, so a dialog still being built is not answered too early.
BOOL CALLBACK FindSaveDialog(HWND window, LPARAM found) {
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    if (IsWindowVisible(window) && std::string(title) == kTitle) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerSaveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindSaveDialog, reinterpret_cast<LPARAM>(&dialog));
    // The timer fires every 100 ms, so the first calls may come before the dialog is up. They just
    // return and the next one tries again.
    if (dialog == nullptr || g_answer->answered) {
        return;
    }
    KillTimer(nullptr, timer);
    g_answer->answered = true;
    g_answer->seenOwner = GetWindow(dialog, GW_OWNER);
    // GetFocus sees only the calling thread's focus; it works here because the timer runs on the
    // thread that shows the dialog.
    const HWND focus = GetFocus();
    char name[32] = {};
    GetClassNameA(focus, name, sizeof name);
    g_answer->focusClass = name;
    char text[MAX_PATH] = {};
    GetWindowTextA(focus, text, sizeof text);
    g_answer->focusText = text;
    if (g_answer->cancel) {
        // Posted, not sent, so the key passes through the dialog's own message loop, which is what
        // turns Esc into Cancel.
        PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 1);
        return;
    }
    // Selects the suggested "traffic.csv", so the first typed character replaces it.
    SendMessageA(focus, EM_SETSEL, 0, -1);
    for (const char c : g_answer->typed) {
        // The cast keeps a character above 127 from becoming a negative value. Enter is posted
        // last to the same queue, so it is handled after the whole path.
        PostMessageA(focus, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 1);
}

// The path ends with a backslash, so a file name can be appended directly.
std::string TempFolder() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

TEST(SaveDialog, ATypedFullPathAndEnterAnswerWithTheFiltersExtensionAddedWhereNoneIsTyped) {
    struct Case {
        const char* name;
        std::string typed;
        bool cancel;
        std::optional<std::string> result;
    };
    const std::string folder = TempFolder();
    const Case cases[] = {
        {"a full path", folder + "quorvel-traffic.csv", false, folder + "quorvel-traffic.csv"},
        {"no extension", folder + "quorvel-traffic", false, folder + "quorvel-traffic.csv"},
        {"Esc", "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        answer.typed = c.typed;
        answer.cancel = c.cancel;
        g_answer = &answer;
        // Neither a path nor empty, so the Esc case passes only if the call really returned
        // nullopt.
        std::optional<std::string> result = "unasked";
        ScriptedDialog dialog({[&](ScriptedDialog& d) {
            answer.owner = d.Window();
            // With no window and id 0 the system picks the timer's id and hands it to the
            // callback, which uses it to stop the timer.
            SetTimer(nullptr, 0, 100, &AnswerSaveDialog);
            result = platform::AskSaveFileName(reinterpret_cast<std::uintptr_t>(d.Window()), kTitle,
                                               "traffic.csv", "CSV files (*.csv)");
        }});
        EXPECT_EQ(dialog.DoModal(), 0);
        g_answer = nullptr;
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.seenOwner, answer.owner);
        EXPECT_EQ(answer.focusClass, "Edit");
        EXPECT_EQ(answer.focusText, "traffic.csv");
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
