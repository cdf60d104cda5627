// SPDX-License-Identifier: MIT
// A tool window's strip of controls, left to right along its top in the dialog font, and what
// its controls and its frame report.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/win32/AccessibleText.h"
#include "platform/ui/win32/ToolWindowNative.h"

namespace platform {
namespace {

// Pixels: around the window's content, between controls, between a label and what it names.
constexpr int kMargin = 7;
constexpr int kGap = 8;
constexpr int kLabelGap = 4;
constexpr int kSmallestButton = 75;
constexpr int kAroundText = 10;  // a control's frame and padding above and below its text
constexpr int kEditMargins = 4;  // an edit's own margins left and right of its text
constexpr int kEditCharsWhenUnsaid = 10;
constexpr PixelSize kSmallestWindow{240, 160};

struct Kind {
    const char* windowClass;
    DWORD style;
    DWORD extendedStyle;
};

Kind KindOf(StripControlKind kind) {
    switch (kind) {
        case StripControlKind::CheckBox:
            return {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case StripControlKind::PushButton:
            return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
        case StripControlKind::Edit:
            return {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case StripControlKind::Label:
            return {"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    }
    return {"STATIC", SS_LEFT, 0};
}

// What a control needs across, in the font selected into `context`.
int WidthOf(const StripControl& control, HDC context) {
    SIZE text{};
    const char* label = control.text != nullptr ? control.text : "";
    GetTextExtentPoint32A(context, label, lstrlenA(label), &text);
    TEXTMETRICA metrics{};
    GetTextMetricsA(context, &metrics);
    switch (control.kind) {
        case StripControlKind::CheckBox:
            return GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth + text.cx;
        case StripControlKind::PushButton:
            return std::max<int>(kSmallestButton, text.cx + 4 * metrics.tmAveCharWidth);
        case StripControlKind::Edit:
            return (control.widthChars > 0 ? control.widthChars : kEditCharsWhenUnsaid) *
                       metrics.tmAveCharWidth +
                   2 * GetSystemMetrics(SM_CXEDGE) + kEditMargins;
        case StripControlKind::Label:
            return text.cx;
    }
    return text.cx;
}

}  // namespace

void ToolWindow::Native::MakeControls() {
    const auto font = static_cast<WPARAM>(SendMessageA(window, WM_GETFONT, 0, 0));
    const HDC context = GetDC(window);
    const HGDIOBJ before = SelectObject(context, reinterpret_cast<HFONT>(font));
    TEXTMETRICA metrics{};
    GetTextMetricsA(context, &metrics);
    const int height = metrics.tmHeight + kAroundText;
    int x = kMargin;
    for (const StripControl& control : layout.strip) {
        const Kind kind = KindOf(control.kind);
        const int width = WidthOf(control, context);
        // A label's text sits on the line of the texts in the controls beside it.
        const int y = control.kind == StripControlKind::Label
                          ? kMargin + (height - metrics.tmHeight) / 2
                          : kMargin;
        const HWND made = CreateWindowExA(
            kind.extendedStyle, kind.windowClass, control.text != nullptr ? control.text : "",
            WS_CHILD | WS_VISIBLE | kind.style, x, y, width,
            control.kind == StripControlKind::Label ? metrics.tmHeight : height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), GetModuleHandleA(nullptr),
            nullptr);
        SendMessageA(made, WM_SETFONT, font, FALSE);
        // A box or button is named by its text, an edit by the label before it, unless said.
        if (control.accessibleName != nullptr &&
            (control.text == nullptr || std::strcmp(control.text, control.accessibleName) != 0)) {
            win32::SetAccessibleName(made, control.accessibleName);
        }
        controls.emplace_back(control.id, made);
        x += width + (control.kind == StripControlKind::Label ? kLabelGap : kGap);
    }
    SelectObject(context, before);
    ReleaseDC(window, context);
    MakeBody(layout.strip.empty() ? kMargin : kMargin + height + kGap);
    LayOut();
}

void ToolWindow::Native::LayOut() {
    RECT client{};
    GetClientRect(window, &client);
    const int width = std::max<int>(0, client.right - 2 * kMargin);
    const int height = std::max<int>(0, client.bottom - bodyTop - kMargin);
    MoveWindow(body, kMargin, bodyTop, width, height, TRUE);
    // The list's one column leaves room for the scroll bar that its rows bring, so that it never
    // needs one across.
    if (layout.body == ToolBody::List) {
        RECT inside{};
        GetClientRect(body, &inside);
        SendMessageA(body, LVM_SETCOLUMNWIDTH, 0,
                     std::max<int>(0, inside.right - GetSystemMetrics(SM_CXVSCROLL)));
    }
}

INT_PTR CALLBACK ToolWindow::Native::DialogProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* native = reinterpret_cast<Native*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        native->window = window;
        native->MakeControls();
        return TRUE;
    }
    auto* native = reinterpret_cast<Native*>(GetWindowLongPtrA(window, DWLP_USER));
    return native != nullptr && native->window == window && native->Route(message, wParam, lParam)
               ? TRUE
               : FALSE;
}

bool ToolWindow::Native::Route(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            // Enter and Esc come from the dialog manager, from no control: they mean nothing here.
            if (lParam == 0) {
                return true;
            }
            const int id = LOWORD(wParam);
            const WORD notice = HIWORD(wParam);
            if (notice == BN_CLICKED) {
                owner.OnCommand(id);
            } else if (notice == EN_CHANGE && !writing) {
                owner.OnEditChanged(id);
            } else {
                return false;
            }
            return true;
        }
        case WM_NOTIFY:
            FillRowText(reinterpret_cast<NMHDR*>(lParam));
            return false;
        case WM_SIZE:
            LayOut();
            return true;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {kSmallestWindow.width, kSmallestWindow.height};
            return true;
        }
        case WM_CLOSE:
            owner.Close();
            return true;
        case WM_DESTROY:
            // Its owner is going, and takes it along: as closed with its close box.
            if (!closing) {
                KeepPlace();
                Forget();
                owner.OnClosed();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace platform
