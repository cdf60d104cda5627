// SPDX-License-Identifier: MIT
// A tool window's body: a drawing area of our own window class, painted through a GdiCanvas in a
// memory bitmap and shown at once, or a list-view control in owner-data mode.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/ui/win32/AccessibleText.h"
#include "platform/ui/win32/GdiCanvas.h"
#include "platform/ui/win32/ToolWindowNative.h"

namespace platform {
namespace {

constexpr char kDrawingClass[] = "QuorvelToolDrawing";
constexpr char kFixedFace[] = "Courier New";

LRESULT CALLBACK DrawingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* native = reinterpret_cast<ToolWindow::Native*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (native == nullptr || native->body != window) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return native->DrawingMessage(message, wParam, lParam);
}

void RegisterDrawingClass() {
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // The whole drawing depends on the size: any resize repaints all of it.
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &DrawingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kDrawingClass;
        return RegisterClassExA(&windowClass) != 0;
    }();
    (void)registered;
}

// The list's lines in a font of fixed pitch, as tall as the dialog font.
HFONT FixedFontLike(HFONT font) {
    LOGFONTA description{};
    GetObjectA(font, sizeof description, &description);
    LOGFONTA fixed{};
    fixed.lfHeight = description.lfHeight;
    fixed.lfCharSet = DEFAULT_CHARSET;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(fixed.lfFaceName, kFixedFace, LF_FACESIZE);
    return CreateFontIndirectA(&fixed);
}

void EnsureListClass() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)ready;
}

}  // namespace

void ToolWindow::Native::MakeBody(int top) {
    bodyTop = top;
    // The body's window text is what assistive technology names it by.
    const char* name = layout.bodyAccessibleName != nullptr ? layout.bodyAccessibleName : "";
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(0));
    if (layout.body == ToolBody::Drawing) {
        RegisterDrawingClass();
        body = CreateWindowExA(0, kDrawingClass, name, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, top,
                               0, 0, window, id, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(body, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return;
    }
    EnsureListClass();
    body = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, name,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                               LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                           0, top, 0, 0, window, id, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(body, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    listFont = FixedFontLike(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    SendMessageA(body, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
    win32::SetAccessibleName(body, name);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    SendMessageA(body, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

// Drawn whole into a bitmap first, so the screen never shows a half-drawn picture.
void ToolWindow::Native::PaintDrawing() {
    PAINTSTRUCT paint{};
    const HDC screen = BeginPaint(body, &paint);
    RECT client{};
    GetClientRect(body, &client);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max<int>(client.right, 1),
                                                  std::max<int>(client.bottom, 1));
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    const HGDIOBJ oldFont =
        SelectObject(memory, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    {
        win32::GdiCanvas canvas(memory, {client.right, client.bottom});
        owner.OnPaint(canvas);
    }
    BitBlt(screen, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(body, &paint);
}

LRESULT ToolWindow::Native::DrawingMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const PixelPoint at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT:
            PaintDrawing();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            SetFocus(body);
            SetCapture(body);
            owner.OnPointer({PointerAction::Press, at, 0, true});
            return 0;
        case WM_MOUSEMOVE:
            if (!tracking) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, body, 0};
                tracking = TrackMouseEvent(&track) != FALSE;
            }
            owner.OnPointer({PointerAction::Move, at, 0, (wParam & MK_LBUTTON) != 0});
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            owner.OnPointer({PointerAction::Release, at, 0, false});
            return 0;
        case WM_MOUSEWHEEL: {
            // Its position is on the screen; a fine wheel turns by less than a notch at a time.
            POINT point{at.x, at.y};
            ScreenToClient(body, &point);
            wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
            const int steps = wheelRemainder / WHEEL_DELTA;
            wheelRemainder -= steps * WHEEL_DELTA;
            if (steps != 0) {
                owner.OnPointer({PointerAction::Wheel, {point.x, point.y}, steps, false});
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            tracking = false;
            owner.OnPointer({PointerAction::Leave, {-1, -1}, 0, false});
            return 0;
        default:
            return DefWindowProcA(body, message, wParam, lParam);
    }
}

// Into the list's own buffer, in the encoding the list asked in.
void ToolWindow::Native::FillRowText(NMHDR* header) {
    if (header->hwndFrom != body ||
        (header->code != LVN_GETDISPINFOA && header->code != LVN_GETDISPINFOW)) {
        return;
    }
    auto* shown = reinterpret_cast<NMLVDISPINFOA*>(header);
    LVITEMA& item = shown->item;
    if ((item.mask & LVIF_TEXT) == 0 || item.cchTextMax <= 0 || item.iItem < 0 ||
        static_cast<std::size_t>(item.iItem) >= rowCount) {
        return;
    }
    const std::string text = owner.RowText(static_cast<std::size_t>(item.iItem));
    if (header->code == LVN_GETDISPINFOA) {
        lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
        return;
    }
    auto* wide = reinterpret_cast<wchar_t*>(item.pszText);
    const int written = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                            wide, item.cchTextMax - 1);
    wide[std::max(written, 0)] = L'\0';
}

// The list keeps its selection by row number: rows dropped from the front take theirs along
// and the rest move up with theirs.
void ToolWindow::Native::SetRows(std::size_t count, std::size_t droppedFromFront) {
    const std::size_t dropped = std::min(droppedFromFront, rowCount);
    const bool onlyAdded = dropped == 0 && count > rowCount;
    // Fewer rows than those left after the dropped ones: the list starts over, nothing selected.
    const bool startedOver = count < rowCount - dropped;
    // Most updates find nothing selected; a long selection is walked only when rows left.
    const bool moveSelection =
        !startedOver && dropped > 0 && SendMessageA(body, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    std::vector<std::size_t> selected;
    if (moveSelection) {
        selected = owner.SelectedRows();
    }
    rowCount = count;
    SendMessageA(body, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (startedOver || moveSelection) {
        owner.ClearSelection();
    }
    if (moveSelection) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        for (const std::size_t row : selected) {
            if (row >= dropped && row - dropped < count) {
                SendMessageA(body, LVM_SETITEMSTATE, row - dropped,
                             reinterpret_cast<LPARAM>(&item));
            }
        }
    }
    // Rows already shown read differently unless rows were only added after them.
    if (!onlyAdded) {
        InvalidateRect(body, nullptr, FALSE);
    }
}

}  // namespace platform
