// SPDX-License-Identifier: MIT
// A tool window's own window: made as a modeless dialog in the owner's dialog font, and placed
// where it was when it last closed.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ui/ToolWindowPlace.h"
#include "platform/ui/win32/DialogTemplateBytes.h"
#include "platform/ui/win32/ToolWindowNative.h"

namespace platform {
namespace {

constexpr DWORD kToolStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | DS_SETFONT;
constexpr DWORD kToolExtendedStyle = WS_EX_CONTROLPARENT;

// The owner's font by name and size, so that the tool window's dialog font is the panel's.
struct FontName {
    std::string face = "MS Shell Dlg";
    int points = 8;
};

FontName FontOf(HWND ownerWindow) {
    FontName name;
    const auto font = ownerWindow != nullptr
                          ? reinterpret_cast<HFONT>(SendMessageA(ownerWindow, WM_GETFONT, 0, 0))
                          : nullptr;
    LOGFONTA description{};
    if (font != nullptr && GetObjectA(font, sizeof description, &description) != 0) {
        const HDC screen = GetDC(nullptr);
        name.face = description.lfFaceName;
        name.points = MulDiv(std::abs(description.lfHeight), 72, GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
    }
    return name;
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

}  // namespace

bool ToolWindow::Native::Create(HWND ownerWindow) {
    const FontName font = FontOf(ownerWindow);
    const DialogTemplate empty{0, 0, 0, layout.title, font.face.c_str(), font.points, {}};
    const std::vector<std::uint32_t> bytes =
        win32::BuildDialogTemplate(empty, {kToolStyle, kToolExtendedStyle});
    window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                        reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                        ownerWindow, &DialogProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr) {
        return false;
    }
    // The owner's icons, as the program's other windows show.
    for (const WPARAM size : {ICON_BIG, ICON_SMALL}) {
        if (ownerWindow != nullptr) {
            SendMessageA(window, WM_SETICON, size, SendMessageA(ownerWindow, WM_GETICON, size, 0));
        }
    }
    win32::RouteKeys(window, *this, true);
    return true;
}

// Where it was when it last closed while that is on a monitor still, else its first size
// centred on its owner, inside the owner's work area.
void ToolWindow::Native::Place(HWND ownerWindow) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    placement.showCmd = SW_SHOWNORMAL;
    const std::optional<PixelRect> kept =
        LoadToolWindowPlace(layout.geometryPlace, layout.geometryPrefix);
    const RECT keptRect = kept ? RECT{kept->left, kept->top, kept->right, kept->bottom} : RECT{};
    if (kept && MonitorFromRect(&keptRect, MONITOR_DEFAULTTONULL) != nullptr) {
        placement.rcNormalPosition = keptRect;
        SetWindowPlacement(window, &placement);
        return;
    }
    RECT outer{0, 0, layout.initialSize.width, layout.initialSize.height};
    AdjustWindowRectEx(&outer, kToolStyle, FALSE, kToolExtendedStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const RECT work = WorkAreaOf(ownerWindow != nullptr ? ownerWindow : window);
    RECT around = work;
    if (ownerWindow != nullptr) {
        GetWindowRect(ownerWindow, &around);
    }
    const int x = (around.left + around.right - width) / 2;
    const int y = (around.top + around.bottom - height) / 2;
    SetWindowPos(window, nullptr, std::max<int>(work.left, std::min<int>(x, work.right - width)),
                 std::max<int>(work.top, std::min<int>(y, work.bottom - height)), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
}

// The place it has when neither minimised nor maximised, in the terms SetWindowPlacement takes
// back.
void ToolWindow::Native::KeepPlace() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(window, &placement)) {
        const RECT& rect = placement.rcNormalPosition;
        SaveToolWindowPlace(layout.geometryPlace, layout.geometryPrefix,
                            {rect.left, rect.top, rect.right, rect.bottom});
    }
}

}  // namespace platform
