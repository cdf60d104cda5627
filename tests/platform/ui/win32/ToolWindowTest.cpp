// SPDX-License-Identifier: MIT
// A tool window beside the panel's dialog: its strip and body, its size, its kept place, and how
// it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ToolWindowPlace.h"
#include "tests/platform/ui/win32/ProbeTool.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

using platform::ToolBody;

// Checks a tool window from outside, through Win32 calls on its handles, while it runs beside its
// owner dialog. The tests cover layout, resizing, the place kept between openings, the ways of
// closing, reopening, control access and the clipboard. Steps capture locals by reference, and
// what must outlast the window is copied into them, since the owner's end closes the tool before
// DoModal's result is checked. The fixture clears the kept place around each test, and tests that
// loop over cases clear it again where an earlier round would decide the result.
class ToolWindows : public ::testing::Test {
  protected:
    void SetUp() override { ProbeTool::ClearKeptPlace(); }
    void TearDown() override { ProbeTool::ClearKeptPlace(); }
};

// The outer rectangle in screen coordinates, frame and title bar included.
RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// In the tool window's client coordinates.
RECT PlaceIn(HWND parent, HWND child) {
    RECT rect = RectOf(child);
    // Treats the rectangle as its two corner points, hence the count of 2; a null source window
    // stands for the screen.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string WindowClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Text longer than 127 characters is cut to the buffer.
std::string WindowText(HWND window) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST_F(ToolWindows, OpensBesideItsOwnerWithTheStripLeftToRightAboveABodyThatFillsTheRest) {
    struct Expected {
        int id;
        const char* windowClass;
        const char* text;
    };
    // Listed in the order the controls stand from left to right; the loop below relies on it.
    constexpr Expected kStrip[] = {{ProbeTool::kFindLabel, "Static", "Find:"},
                                   {ProbeTool::kFindEdit, "Edit", ""},
                                   {ProbeTool::kPause, "Button", "Pause"},
                                   {ProbeTool::kSave, "Button", "Save..."}};
    for (const ToolBody body : {ToolBody::Drawing, ToolBody::List}) {
        SCOPED_TRACE(body == ToolBody::Drawing ? "drawing" : "list");
        ProbeTool tool(body);
        ScriptedDialog dialog({
            [&](ScriptedDialog& d) { tool.Open(d); },
            [&](ScriptedDialog& d) {
                // A failed ASSERT leaves only this step, so the dialog still plays on and closes.
                ASSERT_TRUE(tool.IsOpen());
                const HWND window = tool.Window();
                EXPECT_EQ(GetWindow(window, GW_OWNER), d.Window());
                EXPECT_TRUE(IsWindowVisible(window));
                EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME);
                EXPECT_EQ(WindowText(window), "Probe");
                const LRESULT ownersIcon = SendMessageA(d.Window(), WM_GETICON, ICON_SMALL, 0);
                // Rules out that the comparison below holds merely because neither window has an
                // icon.
                EXPECT_NE(ownersIcon, 0);
                EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), ownersIcon);
                // Not modal: the owner stays usable.
                EXPECT_TRUE(IsWindowEnabled(d.Window()));
                RECT client{};
                GetClientRect(window, &client);
                // The initial size is that of the client area, without the frame.
                EXPECT_EQ(client.right, ProbeTool::kInitialSize.width);
                EXPECT_EQ(client.bottom, ProbeTool::kInitialSize.height);
                // Holds the right edge of the previous control. Starting at 0, it demands a margin
                // before the first one and then a gap between neighbours, so none can overlap.
                LONG right = 0;
                LONG stripBottom = 0;
                for (const Expected& control : kStrip) {
                    SCOPED_TRACE(control.id);
                    const HWND item = tool.Control(control.id);
                    ASSERT_NE(item, nullptr);
                    EXPECT_EQ(WindowClassName(item), control.windowClass);
                    EXPECT_EQ(WindowText(item), control.text);
                    const RECT place = PlaceIn(window, item);
                    EXPECT_GT(place.left, right);
                    EXPECT_GT(place.right - place.left, 10);
                    right = place.right;
                    // Controls may differ in height, so the lowest bottom edge counts as the
                    // strip's.
                    stripBottom = std::max(stripBottom, place.bottom);
                }
                const HWND bodyWindow = tool.Body();
                ASSERT_NE(bodyWindow, nullptr);
                const RECT place = PlaceIn(window, bodyWindow);
                EXPECT_GT(place.top, stripBottom);
                // The body keeps the same margin on the left, right and bottom.
                EXPECT_EQ(place.left, client.right - place.right);
                EXPECT_EQ(place.left, client.bottom - place.bottom);
                EXPECT_GT(place.bottom - place.top, client.bottom / 2);
            },
        });
        EXPECT_EQ(dialog.DoModal(), 0);
    }
}

TEST_F(ToolWindows, TheBodyFollowsTheWindowsSize) {
    ProbeTool tool(ToolBody::List);
    RECT before{};
    RECT after{};
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            before = RectOf(tool.Body());
            const RECT outer = RectOf(tool.Window());
            // SWP_NOMOVE makes the zero position ignored. The window is told of its new size
            // before the call returns, so the body can be measured right after.
            SetWindowPos(tool.Window(), nullptr, 0, 0, outer.right - outer.left + 120,
                         outer.bottom - outer.top + 80, SWP_NOMOVE | SWP_NOZORDER);
            after = RectOf(tool.Body());
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    // The whole growth of the window goes to the body, 120 across and 80 down; the strip takes
    // none of it.
    EXPECT_EQ((after.right - after.left) - (before.right - before.left), 120);
    EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 80);
}

// Where it opens: where it was, while a monitor shows that place; else centred on its owner.
TEST_F(ToolWindows, OpensWhereItClosedLastWhenThatIsOnAMonitorElseCentredOnItsOwner) {
    struct Case {
        const char* name;
        bool kept;
        platform::PixelRect place;
        bool atPlace;
    };
    constexpr platform::SettingsPlace kPlace{"", "", "", ProbeTool::kRegistryKey};
    // Places are left, top, right and bottom. Both kept ones measure 520 by 340, so only their
    // position differs: the second is far outside the usual desktop.
    const Case cases[] = {
        {"nothing kept", false, {}, false},
        {"kept on the monitor", true, {150, 100, 670, 440}, true},
        {"kept where no monitor is", true, {-30000, -30000, -29480, -29660}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, while each round's closing keeps a place of its own.
        ProbeTool::ClearKeptPlace();
        if (c.kept) {
            // Stored before the tool opens, as an earlier session would have left it.
            platform::SaveToolWindowPlace(kPlace, "probe", c.place);
        }
        ProbeTool tool(ToolBody::Drawing);
        RECT outer{};
        RECT owner{};
        ScriptedDialog dialog({
            [&](ScriptedDialog& d) { tool.Open(d); },
            [&](ScriptedDialog& d) {
                outer = RectOf(tool.Window());
                owner = RectOf(d.Window());
            },
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        if (c.atPlace) {
            EXPECT_EQ(outer.left, c.place.left);
            EXPECT_EQ(outer.top, c.place.top);
            EXPECT_EQ(outer.right, c.place.right);
            EXPECT_EQ(outer.bottom, c.place.bottom);
        } else {
            // The sum of two opposite edges is twice the centre, so a tolerance of 2 allows the
            // centres to differ by one pixel and needs no division.
            EXPECT_NEAR(outer.left + outer.right, owner.left + owner.right, 2);
            EXPECT_NEAR(outer.top + outer.bottom, owner.top + owner.bottom, 2);
        }
    }
}

TEST_F(ToolWindows, ClosingKeepsThePlaceAndSizeForTheNextOpening) {
    ProbeTool tool(ToolBody::Drawing);
    std::vector<std::string> kept;
    RECT reopened{};
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            // Changes position and size together, so that the values kept cannot be those of the
            // first opening.
            SetWindowPos(tool.Window(), nullptr, 60, 70, 500, 320, SWP_NOZORDER);
            tool.Close();
            // Read straight after Close, which must have stored the place by the time it returns.
            kept = ProbeTool::KeptPlace();
        },
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) { reopened = RectOf(tool.Window()); },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    // Kept as left, top, width and height, not as two corners: reopening at 60, 70 with 500 by 320
    // gives a right edge of 560 and a bottom edge of 390.
    EXPECT_EQ(kept, (std::vector<std::string>{"60", "70", "500", "320"}));
    EXPECT_EQ(reopened.left, 60);
    EXPECT_EQ(reopened.top, 70);
    EXPECT_EQ(reopened.right, 560);
    EXPECT_EQ(reopened.bottom, 390);
}

TEST_F(ToolWindows, TheCloseBoxAndTheOwnersEndCloseItAsCloseDoes) {
    struct Case {
        const char* name;
        bool closeBox;
    };
    for (const Case& c : {Case{"close box", true}, Case{"owner ends", false}}) {
        SCOPED_TRACE(c.name);
        ProbeTool::ClearKeptPlace();
        ProbeTool tool(ToolBody::List);
        HWND window = nullptr;
        // Neither case expects -1, so a step that did not run fails both.
        int closedWhileOwnerOpen = -1;
        ScriptedDialog dialog({
            [&](ScriptedDialog& d) { tool.Open(d); },
            [&](ScriptedDialog&) {
                // Taken while the window is open, because the tool gives no handle after closing
                // and IsWindow below needs the old one.
                window = tool.Window();
                if (c.closeBox) {
                    // Sent rather than posted, so the closing has been handled when the count is
                    // read on the next lines.
                    SendMessageA(window, WM_CLOSE, 0, 0);
                }
                closedWhileOwnerOpen = tool.closed;
            },
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(closedWhileOwnerOpen, c.closeBox ? 1 : 0);
        // One closing in both cases: the owner's end must not report a second one for a window its
        // close box already closed.
        EXPECT_EQ(tool.closed, 1);
        EXPECT_FALSE(tool.IsOpen());
        EXPECT_EQ(tool.WindowHandle(), 0u);
        EXPECT_FALSE(IsWindow(window));
        // Both ways of closing must store the four values of the place, as Close does.
        EXPECT_EQ(ProbeTool::KeptPlace().size(), 4u);
    }
}

TEST_F(ToolWindows, OpeningAnOpenWindowRestoresTheSameWindow) {
    ProbeTool tool(ToolBody::Drawing);
    HWND first = nullptr;
    bool minimised = false;
    bool restored = false;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog& d) {
            first = tool.Window();
            ShowWindow(first, SW_MINIMIZE);
            minimised = IsIconic(first) != FALSE;
            // Opening again while minimised must bring back the existing window, so the handle is
            // compared as well as the state.
            tool.Open(d);
            restored = IsIconic(first) == FALSE && tool.Window() == first;
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(restored);
    // A second window made by the second Open would have been closed and counted too.
    EXPECT_EQ(tool.closed, 1);
}

TEST_F(ToolWindows, ControlsReadAndWriteWithoutTellingTheWindow) {
    ProbeTool tool(ToolBody::List);
    std::string text;
    bool checked = false;
    // Starts as true, so the check after unticking means something only if the step has run.
    bool unchecked = true;
    std::string title;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            tool.SetText(ProbeTool::kFindEdit, "ON Line");
            text = tool.GetText(ProbeTool::kFindEdit);
            tool.SetChecked(ProbeTool::kPause, true);
            checked = tool.IsChecked(ProbeTool::kPause);
            tool.SetChecked(ProbeTool::kPause, false);
            unchecked = tool.IsChecked(ProbeTool::kPause);
            tool.SetTitle("Traffic - 127.0.0.1");
            title = WindowText(tool.Window());
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(text, "ON Line");
    EXPECT_TRUE(checked);
    EXPECT_FALSE(unchecked);
    EXPECT_EQ(title, "Traffic - 127.0.0.1");
    // An edit control sends EN_CHANGE for text set by the program too, so an empty list shows that
    // such changes are not passed on as the user's edits.
    EXPECT_TRUE(tool.edits.empty());
    EXPECT_TRUE(tool.commands.empty());
}

TEST_F(ToolWindows, CopyPutsTheTextOnTheClipboardInBothEncodings) {
    ProbeTool tool(ToolBody::List);
    const std::string text = "time;line\r\n12:00:01;RD 3\r\n";
    std::string narrow;
    std::wstring wide;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            tool.CopyToClipboard(text);
            // If the clipboard cannot be opened the step ends here, and the strings stay empty and
            // fail the comparisons below.
            ASSERT_TRUE(OpenClipboard(nullptr));
            // The clipboard owns this memory, so it is copied while locked and never freed here;
            // the handle must not be used after CloseClipboard.
            if (const HANDLE data = GetClipboardData(CF_TEXT)) {
                narrow = static_cast<const char*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                wide = static_cast<const wchar_t*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            CloseClipboard();
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(narrow, text);
    // The line breaks must come through unchanged as well, in the wide form as in the narrow one.
    EXPECT_EQ(wide, L"time;line\r\n12:00:01;RD 3\r\n");
}

}  // namespace
