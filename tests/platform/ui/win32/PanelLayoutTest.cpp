// SPDX-License-Identifier: MIT
// The panel's template as the dialog manager builds it: every control where the table puts it,
// in pixels for the dialog font, with its class, text and styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/WindowGeometry.h"
#include "res/PanelTemplate.h"
#include "res/ResourceIds.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

using platform::PixelRect;

// The base units of the dialog's font as the system's documentation defines them: the height of
// its characters, and the average width of the 52 letters, rounded.
platform::BaseUnits MeasureBaseUnits(HWND dialog) {
    // A fresh context carries the system's default font, not the dialog's. Without selecting the
    // font from WM_GETFONT the units would be measured for the wrong one.
    const HDC context = GetDC(dialog);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(context, &metrics);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32A(context, kLetters, 52, &extent);
    // The dialog owns the font, so it is taken out of the context again and not deleted.
    SelectObject(context, previous);
    ReleaseDC(dialog, context);
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it. A width of 312 gives 12, then 13 / 2 = 6; a width of 338 gives 13, then 14 / 2 =
    // 7, for an average of 6.5.
    return {(extent.cx / 26 + 1) / 2, static_cast<int>(metrics.tmHeight)};
}

// GetWindowRect answers in screen coordinates, while the template places controls relative to the
// dialog's client area. Mapping from nullptr, the screen, converts the rectangle as two points,
// its top left and bottom right corners.
PixelRect ClientRectOf(HWND control, HWND dialog) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Texts longer than 255 characters would be cut, and a window without text gives an empty string.
std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The system has no window class for group boxes; they are buttons with a style of their own.
// Labels and pictures both fall to the default, as static controls.
const char* ExpectedClass(platform::ControlKind kind) {
    switch (kind) {
        case platform::ControlKind::Edit:
            return "Edit";
        case platform::ControlKind::PushButton:
        case platform::ControlKind::GroupBox:
            return "Button";
        default:
            return "Static";
    }
}

// What is kept of the panel after its window has closed. The handles in `children` are of use only
// during the run; the other members are plain copies and stay valid.
struct Seen {
    platform::BaseUnits base{};
    std::vector<HWND> children;
    PixelRect client{};
    std::string caption;
    LONG_PTR extendedStyle = 0;
};

// Runs the panel once, checks each control against its row in the table from inside the step, and
// returns the measurements for checks on the window as a whole.
Seen LookAtThePanel() {
    Seen seen;
    ScriptedDialog dialog({[&](ScriptedDialog& d) {
        seen.base = MeasureBaseUnits(d.Window());
        // Walks the children from the first sibling on. The dialog manager creates them in
        // template order, so child i belongs to row i of the table.
        for (HWND child = GetWindow(d.Window(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            seen.children.push_back(child);
        }
        RECT client{};
        GetClientRect(d.Window(), &client);
        seen.client = {client.left, client.top, client.right, client.bottom};
        seen.caption = TextOf(d.Window());
        seen.extendedStyle = GetWindowLongPtrA(d.Window(), GWL_EXSTYLE);
        // Checked while the window exists, so the handles stay valid.
        const auto& controls = res::kPanelControls;
        // Guards the indexing below. A failed ASSERT leaves only this step, not the test, so
        // DoModal still comes to its end and `seen` is returned.
        ASSERT_EQ(seen.children.size(), controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const platform::ControlTemplate& c = controls[i];
            // Numbered from 1 in failure messages, while the table is indexed from 0.
            SCOPED_TRACE(std::to_string(i + 1) + " " + c.text + " " + std::to_string(c.id));
            const HWND child = seen.children[i];
            EXPECT_EQ(GetDlgCtrlID(child), c.id);
            EXPECT_EQ(ClassOf(child), ExpectedClass(c.kind));
            const PixelRect placed = ClientRectOf(child, d.Window());
            // Uses the units measured from the live font, so the expected places hold for whatever
            // font and scaling the machine has.
            const PixelRect wanted = platform::DialogUnitsToPixels(c.x, c.y, c.cx, c.cy, seen.base);
            if (c.kind == platform::ControlKind::Picture) {
                // The picture takes the logo's own size.
                EXPECT_EQ(placed,
                          (PixelRect{wanted.left, wanted.top, wanted.left + 140, wanted.top + 74}));
            } else {
                EXPECT_EQ(placed, wanted);
                EXPECT_EQ(TextOf(child), c.text);
            }
        }
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
    return seen;
}

TEST(PanelLayout, EveryControlSitsAtItsDialogUnitPlaceInTheDialogFont) {
    const Seen seen = LookAtThePanel();
    EXPECT_GT(seen.base.x, 0);
    EXPECT_GT(seen.base.y, 0);
    // The client area, without caption and frame, must be 388 by 218 dialog units. A horizontal
    // unit is a quarter of the base width and a vertical one an eighth of the base height, so with
    // base units of 6 by 13 that is 582 by 354 pixels.
    EXPECT_EQ(seen.client, platform::DialogUnitsToPixels(0, 0, 388, 218, seen.base));
    EXPECT_EQ(seen.caption, "ZR715 Quorvel 1.00");
    // This style gives the dialog a button of its own on the taskbar.
    EXPECT_TRUE(seen.extendedStyle & WS_EX_APPWINDOW);
}

TEST(PanelLayout, ControlsCarryTheStylesOfTheTable) {
    // Each row names bits that must be set and bits that must not be. The second kind matters
    // because some styles, such as BS_PUSHBUTTON and SS_LEFT, have the value 0 and cannot be seen
    // in a window's style: a plain button shows only in BS_DEFPUSHBUTTON being absent.
    struct Case {
        int templateIndex;  // 0-based, in template order
        DWORD style;
        DWORD extendedStyle;
        DWORD absentStyle;
        bool bordered;
    };
    const Case cases[] = {
        {0, WS_TABSTOP | ES_AUTOHSCROLL, 0, ES_PASSWORD | ES_READONLY, true},
        {2, WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 0, ES_READONLY, true},
        {3, WS_TABSTOP | BS_PUSHBUTTON, 0, BS_DEFPUSHBUTTON, false},
        {31, ES_READONLY | ES_AUTOHSCROLL, 0, WS_TABSTOP, true},
        {30, WS_GROUP | SS_LEFT, 0, WS_TABSTOP, false},
        {33, WS_GROUP, WS_EX_RIGHT, WS_TABSTOP, false},
        {56, BS_GROUPBOX, 0, WS_TABSTOP, false},
        {67, ES_READONLY | ES_AUTOHSCROLL, WS_EX_STATICEDGE, WS_TABSTOP, false},
        {75, SS_BITMAP, 0, WS_TABSTOP, false},
    };
    ScriptedDialog dialog({[&](ScriptedDialog& d) {
        std::vector<HWND> children;
        for (HWND child = GetWindow(d.Window(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            children.push_back(child);
        }
        // The template indexes below reach up to 75, so the count has to match before any of them
        // is used.
        ASSERT_EQ(children.size(), res::kPanelControls.size());
        for (const Case& c : cases) {
            SCOPED_TRACE(res::kPanelControls[c.templateIndex].text);
            const HWND child = children[c.templateIndex];
            const auto style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
            const auto extended = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_EXSTYLE));
            // Compares with the whole mask, since a simple non-zero test would pass when just one
            // of several bits is set.
            EXPECT_EQ(style & c.style, c.style);
            EXPECT_EQ(extended & c.extendedStyle, c.extendedStyle);
            EXPECT_EQ(style & c.absentStyle, 0u);
            // An edit field's border becomes the sunken client edge of today's look.
            EXPECT_EQ((style & WS_BORDER) != 0 || (extended & WS_EX_CLIENTEDGE) != 0, c.bordered);
            EXPECT_TRUE(style & WS_VISIBLE);
            EXPECT_FALSE(style & WS_DISABLED);
        }
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST(PanelLayout, IconAndLogoComeFromTheProgramsResources) {
    HICON bigIcon = nullptr;
    BITMAP logo{};
    ScriptedDialog dialog({[&](ScriptedDialog& d) {
        bigIcon = reinterpret_cast<HICON>(SendMessageA(d.Window(), WM_GETICON, ICON_BIG, 0));
        HWND picture = GetWindow(d.Window(), GW_CHILD);
        // The first child is number 1, so 75 steps along the siblings reach the 76th, the picture
        // at index 75 of the table.
        for (int i = 1; i < 76; ++i) {
            picture = GetWindow(picture, GW_HWNDNEXT);
        }
        const auto bitmap =
            reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        // Without an image the step ends here, `logo` stays zeroed and the size checks after the
        // run fail as well.
        ASSERT_NE(bitmap, nullptr);
        GetObjectA(bitmap, sizeof logo, &logo);
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_NE(bigIcon, nullptr);
    EXPECT_EQ(logo.bmWidth, 140);
    EXPECT_EQ(logo.bmHeight, 74);
}

TEST(PanelLayout, TheWindowIsCentredOnTheWorkArea) {
    RECT outer{};
    RECT workArea{};
    ScriptedDialog dialog({[&](ScriptedDialog& d) {
        GetWindowRect(d.Window(), &outer);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        // The work area leaves out the taskbar, so the centre can differ from that of the whole
        // screen. It is taken from the monitor the window is on.
        GetMonitorInfoA(MonitorFromWindow(d.Window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
        workArea = monitor.rcWork;
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Both halves are rounded down separately, which matters for odd sizes: in a work area from 0
    // to 1920, a window 601 wide starts at 960 - 300 = 660, while halving the difference, 1319,
    // would give 659.
    EXPECT_EQ(outer.left, (workArea.left + workArea.right) / 2 - width / 2);
    EXPECT_EQ(outer.top, (workArea.top + workArea.bottom) / 2 - height / 2);
}

}  // namespace
