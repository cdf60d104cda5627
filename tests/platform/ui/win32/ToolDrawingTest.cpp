// SPDX-License-Identifier: MIT
// A tool window's drawing body: what OnPaint draws reaches the screen, Redraw asks for it again,
// and the pointer's doings arrive in the body's coordinates.
#include <gtest/gtest.h>

#include <windowsx.h>

#include <vector>

#include "tests/platform/ui/win32/ProbeTool.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

using platform::Colour;
using platform::PointerAction;
using platform::ToolBody;

// Checks a drawing body in both directions: colours painted by a callback are read back as pixels,
// and mouse messages sent to the body are compared with the pointer events the tool records. Both
// tests open the tool in a first step and act in later ones, because the body's window exists only
// while the dialog runs. Values are gathered in locals captured by reference and checked after
// DoModal. The kept window place is cleared before and after each test, so one test's closing does
// not decide where the next one opens.
class ToolDrawing : public ::testing::Test {
  protected:
    void SetUp() override { ProbeTool::ClearKeptPlace(); }
    void TearDown() override { ProbeTool::ClearKeptPlace(); }
};

// Takes client coordinates. A point outside the clipping region gives CLR_INVALID, which equals no
// RGB value, so a comparison with an expected colour fails.
COLORREF ScreenPixel(HWND window, int x, int y) {
    const HDC context = GetDC(window);
    const COLORREF pixel = GetPixel(context, x, y);
    ReleaseDC(window, context);
    return pixel;
}

TEST_F(ToolDrawing, WhatOnPaintDrawsFillsTheBodyAndRedrawPaintsItAgain) {
    ProbeTool tool(ToolBody::Drawing);
    Colour background{20, 40, 60};
    platform::PixelSize painted{};
    // Captures background by reference, so a colour changed by a later step shows at the next
    // painting.
    tool.paint = [&](platform::Canvas& canvas) {
        painted = canvas.Size();
        canvas.FillRect({0, 0, painted.width, painted.height}, background);
        canvas.FillRect({10, 10, 20, 20}, {250, 250, 0});
    };
    RECT client{};
    std::vector<COLORREF> first;
    COLORREF second = 0;
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            // Paints what is pending at once; otherwise the pixels would be read before the queued
            // WM_PAINT had been handled.
            UpdateWindow(tool.Body());
            GetClientRect(tool.Body(), &client);
            // The two outer corners show that the background reaches the first and last pixel;
            // (15, 15) lies in the yellow rectangle drawn over it.
            for (const POINT at :
                 {POINT{0, 0}, POINT{15, 15}, POINT{client.right - 1, client.bottom - 1}}) {
                first.push_back(ScreenPixel(tool.Body(), at.x, at.y));
            }
            background = {200, 100, 50};
            tool.Redraw();
            UpdateWindow(tool.Body());
            // (2, 2) is outside the yellow rectangle, so it shows the new background.
            second = ScreenPixel(tool.Body(), 2, 2);
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(painted.width, client.right);
    EXPECT_EQ(painted.height, client.bottom);
    EXPECT_EQ(first, (std::vector<COLORREF>{RGB(20, 40, 60), RGB(250, 250, 0), RGB(20, 40, 60)}));
    EXPECT_EQ(second, RGB(200, 100, 50));
}

// Messages as the system sends them to the body; the wheel's position is on the screen and a
// fine wheel turns less than a notch at a time.
TEST_F(ToolDrawing, PointerMessagesArriveAsPressMoveReleaseWheelStepsAndLeave) {
    ProbeTool tool(ToolBody::Drawing);
    POINT wheelAt{};
    ScriptedDialog dialog({
        [&](ScriptedDialog& d) { tool.Open(d); },
        [&](ScriptedDialog&) {
            // The real pointer over the body, so that the body's leave tracking holds.
            POINT over{40, 40};
            ClientToScreen(tool.Body(), &over);
            SetCursorPos(over.x, over.y);
        },
        [](ScriptedDialog&) {},
        [&](ScriptedDialog&) {
            // Moving the real cursor may itself have reported events. The empty step gave them a
            // tick to arrive, and they are dropped here so that only the messages below count.
            tool.pointer.clear();
            const HWND body = tool.Body();
            SendMessageA(body, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
            SendMessageA(body, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 25));
            SendMessageA(body, WM_LBUTTONUP, 0, MAKELPARAM(15, 25));
            POINT screen{30, 35};
            ClientToScreen(body, &screen);
            wheelAt = {30, 35};
            const LPARAM at = MAKELPARAM(screen.x, screen.y);
            // Half a notch is 60 of the 120 in WHEEL_DELTA. The first message alone completes no
            // step; the second brings the sum to 120, so the pair yields the single wheel event of
            // 1 expected below.
            SendMessageA(body, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), at);
            SendMessageA(body, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), at);
            // The cast to WORD keeps the negative turn within 16 bits: -240 becomes 0xFF10 in the
            // high word, without sign bits spilling further up.
            SendMessageA(body, WM_MOUSEWHEEL,
                         static_cast<WPARAM>(static_cast<WORD>(-2 * WHEEL_DELTA)) << 16, at);
            SendMessageA(body, WM_MOUSELEAVE, 0, 0);
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    struct Expected {
        PointerAction action;
        int x, y;
        int wheelSteps;
        bool left;
    };
    // The button state follows the MK_LBUTTON flag of each message, so the release, sent without
    // it, already counts as not pressed.
    const Expected expected[] = {
        {PointerAction::Press, 10, 20, 0, true},
        {PointerAction::Move, 15, 25, 0, true},
        {PointerAction::Release, 15, 25, 0, false},
        {PointerAction::Wheel, wheelAt.x, wheelAt.y, 1, false},
        {PointerAction::Wheel, wheelAt.x, wheelAt.y, -2, false},
        {PointerAction::Leave, -1, -1, 0, false},
    };
    // Stops here on a wrong count, as the loop indexes both sequences together.
    ASSERT_EQ(tool.pointer.size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        const platform::PointerEvent& event = tool.pointer[index];
        EXPECT_EQ(event.action, expected[index].action);
        EXPECT_EQ(event.at, (platform::PixelPoint{expected[index].x, expected[index].y}));
        EXPECT_EQ(event.wheelSteps, expected[index].wheelSteps);
        EXPECT_EQ(event.leftButton, expected[index].left);
    }
}

}  // namespace
