// SPDX-License-Identifier: MIT
// The toolkit-free tool window on Win32: a modeless dialog made each time it opens.
#include "platform/ui/ToolWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <commctrl.h>

#include "platform/ui/ToolWindowPlace.h"
#include "platform/ui/win32/AccessibleText.h"
#include "platform/ui/win32/DialogTemplateBytes.h"
#include "platform/ui/win32/ToolWindowNative.h"
#include "platform/ui/win32/WindowAccess.h"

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

// The window is gone or going: nothing of it is used any more.
void ToolWindow::Native::Forget() {
    win32::StopRoutingKeys(window);
    if (listFont != nullptr) {
        DeleteObject(listFont);
    }
    window = body = nullptr;
    listFont = nullptr;
    controls.clear();
    rowCount = 0;
    tracking = false;
    wheelRemainder = 0;
}

HWND ToolWindow::Native::Control(int id) const {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [id](const auto& control) { return control.first == id; });
    return found != controls.end() ? found->second : nullptr;
}

bool ToolWindow::Native::OnCtrlLetter(char letter) {
    for (const auto& [shortcut, commandId] : shortcuts) {
        if (std::toupper(static_cast<unsigned char>(shortcut)) == letter) {
            owner.OnCommand(commandId);
            return true;
        }
    }
    return false;
}

ToolWindow::ToolWindow(const ToolWindowLayout& layout)
    : m_native(std::make_unique<Native>(*this, layout)) {}

ToolWindow::~ToolWindow() {
    if (IsOpen()) {
        m_native->closing = true;
        DestroyWindow(m_native->window);
        m_native->Forget();
    }
}

void ToolWindow::Open(const DialogWindow& owner) {
    Native& native = *m_native;
    if (IsOpen()) {
        if (IsIconic(native.window)) {
            ShowWindow(native.window, SW_RESTORE);
        }
        SetForegroundWindow(native.window);
        return;
    }
    const HWND ownerWindow = win32::WindowOf(owner);
    if (native.Create(ownerWindow)) {
        native.Place(ownerWindow);
    }
}

void ToolWindow::Close() {
    Native& native = *m_native;
    if (!IsOpen()) {
        return;
    }
    native.KeepPlace();
    native.closing = true;
    DestroyWindow(native.window);
    native.closing = false;
    native.Forget();
    OnClosed();
}

bool ToolWindow::IsOpen() const {
    return m_native->window != nullptr;
}

std::uintptr_t ToolWindow::WindowHandle() const {
    return reinterpret_cast<std::uintptr_t>(m_native->window);
}

bool ToolWindow::IsChecked(int id) const {
    const HWND box = m_native->Control(id);
    return box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ToolWindow::SetChecked(int id, bool checked) {
    if (const HWND box = m_native->Control(id)) {
        SendMessageA(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

std::string ToolWindow::GetText(int id) const {
    const HWND control = m_native->Control(id);
    if (control == nullptr) {
        return {};
    }
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ToolWindow::SetText(int id, std::string_view text) {
    if (const HWND control = m_native->Control(id)) {
        m_native->writing = true;
        SetWindowTextA(control, std::string(text).c_str());
        m_native->writing = false;
    }
}

void ToolWindow::SetTitle(std::string_view title) {
    if (IsOpen()) {
        SetWindowTextA(m_native->window, std::string(title).c_str());
    }
}

void ToolWindow::Redraw() {
    if (IsOpen() && m_native->layout.body == ToolBody::Drawing) {
        InvalidateRect(m_native->body, nullptr, FALSE);
    }
}

void ToolWindow::SetRowCount(std::size_t count, std::size_t droppedFromFront) {
    if (IsOpen() && m_native->layout.body == ToolBody::List) {
        m_native->SetRows(count, droppedFromFront);
    }
}

void ToolWindow::ShowRow(std::size_t row) {
    if (IsOpen() && m_native->layout.body == ToolBody::List && row < m_native->rowCount) {
        SendMessageA(m_native->body, LVM_ENSUREVISIBLE, row, FALSE);
    }
}

std::vector<std::size_t> ToolWindow::SelectedRows() const {
    std::vector<std::size_t> rows;
    if (!IsOpen() || m_native->layout.body != ToolBody::List) {
        return rows;
    }
    for (LRESULT row = -1;;) {
        row =
            SendMessageA(m_native->body, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED);
        if (row < 0) {
            return rows;
        }
        rows.push_back(static_cast<std::size_t>(row));
    }
}

void ToolWindow::ClearSelection() {
    if (IsOpen() && m_native->layout.body == ToolBody::List) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        SendMessageA(m_native->body, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&item));
    }
}

void ToolWindow::SetBodyDescription(std::string_view description) {
    if (IsOpen()) {
        win32::SetAccessibleDescription(m_native->body, description);
    }
}

void ToolWindow::AddShortcut(char letter, int commandId) {
    m_native->shortcuts.emplace_back(letter, commandId);
}

}  // namespace platform
