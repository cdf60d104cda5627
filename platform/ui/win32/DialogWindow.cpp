// SPDX-License-Identifier: MIT
#include "platform/ui/DialogWindow.h"

#include <windows.h>

#include "platform/ui/WindowGeometry.h"
#include "platform/ui/win32/DialogTemplateBytes.h"

namespace platform {

// The window system's part of a dialog, and the dialog procedure that routes the dialog
// manager's messages to the handlers.
struct DialogWindow::Native {
    explicit Native(const DialogTemplate& dialogTemplate) : dialogTemplate(dialogTemplate) {}

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool Route(DialogWindow& dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void PlaceCentred() const;
    void PaintMinimised() const;
    HWND Item(int id) const { return window != nullptr ? GetDlgItem(window, id) : nullptr; }

    const DialogTemplate& dialogTemplate;
    HWND window = nullptr;
    HICON icon = nullptr;
    bool busy = false;
    bool writing = false;  // SetItemText under way: its change notices are not the operator's
};

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate)
    : m_native(std::make_unique<Native>(dialogTemplate)) {}

DialogWindow::~DialogWindow() = default;

int DialogWindow::DoModal() {
    const std::vector<std::uint32_t> bytes = win32::BuildDialogTemplate(m_native->dialogTemplate);
    const INT_PTR result = DialogBoxIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr,
        &Native::DialogProc, reinterpret_cast<LPARAM>(this));
    m_native->window = nullptr;
    return static_cast<int>(result);
}

void DialogWindow::EndDialog(int result) {
    if (IsOpen()) {
        ::EndDialog(m_native->window, result);
    }
}

bool DialogWindow::IsOpen() const {
    return m_native->window != nullptr;
}

std::uintptr_t DialogWindow::WindowHandle() const {
    return reinterpret_cast<std::uintptr_t>(m_native->window);
}

std::string DialogWindow::GetItemText(int id) const {
    const HWND item = m_native->Item(id);
    if (item == nullptr) {
        return {};
    }
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DialogWindow::SetItemText(int id, std::string_view text) {
    if (const HWND item = m_native->Item(id)) {
        m_native->writing = true;
        SetWindowTextA(item, std::string(text).c_str());
        m_native->writing = false;
    }
}

void DialogWindow::SetFocusToItem(int id) {
    // As the dialog manager moves the focus itself: an edit field gets its text selected.
    if (const HWND item = m_native->Item(id)) {
        SendMessageA(m_native->window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    }
}

int DialogWindow::FocusedItemId() const {
    const HWND focus = GetFocus();
    if (!IsOpen() || focus == nullptr || !IsChild(m_native->window, focus)) {
        return kNoControlId;
    }
    return GetDlgCtrlID(focus);
}

void DialogWindow::SelectAllText(int id) {
    if (const HWND item = m_native->Item(id)) {
        SendMessageA(item, EM_SETSEL, 0, -1);
    }
}

void DialogWindow::ShowMessage(std::string_view text, MessageIcon icon, std::string_view caption) {
    ShowMessageBox(
        {std::string(text), caption.empty() ? ExecutableName() : std::string(caption), icon, this});
}

bool DialogWindow::SetTimer(unsigned id, std::chrono::milliseconds interval) {
    return IsOpen() &&
           ::SetTimer(m_native->window, id, static_cast<UINT>(interval.count()), nullptr) != 0;
}

void DialogWindow::KillTimer(unsigned id) {
    if (IsOpen()) {
        ::KillTimer(m_native->window, id);
    }
}

void DialogWindow::SetIcons(int resourceId) {
    m_native->icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    if (IsOpen()) {
        SendMessageA(m_native->window, WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(m_native->icon));
        SendMessageA(m_native->window, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(m_native->icon));
    }
}

void DialogWindow::ShowBusy(bool busy) {
    m_native->busy = busy;
    if (IsOpen()) {
        // At once, not at the next mouse move, which brings each control's own cursor back.
        SetCursor(LoadCursorA(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
    }
}

bool DialogWindow::OnInitDialog() {
    return true;
}

void DialogWindow::OnOK() {
    EndDialog(IDOK);
}

void DialogWindow::OnCancel() {
    EndDialog(IDCANCEL);
}

void DialogWindow::OnCommand(int /*controlId*/) {}

void DialogWindow::OnEditChanged(int /*controlId*/) {}

void DialogWindow::OnTimer(unsigned /*timerId*/) {}

void DialogWindow::OnHelp() {
    if (!OpenHelpPage()) {
        ShowMessage("Failed to launch help.", MessageIcon::Exclamation);
    }
}

void DialogWindow::OnDestroyWindow() {}

INT_PTR CALLBACK DialogWindow::Native::DialogProc(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<DialogWindow*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        dialog->m_native->window = window;
        const bool focusFirst = dialog->OnInitDialog();
        dialog->m_native->PlaceCentred();
        return focusFirst ? TRUE : FALSE;
    }
    auto* dialog = reinterpret_cast<DialogWindow*>(GetWindowLongPtrA(window, DWLP_USER));
    if (dialog == nullptr) {
        return FALSE;
    }
    if (message == WM_QUERYDRAGICON) {
        return reinterpret_cast<INT_PTR>(dialog->m_native->icon);
    }
    return Route(*dialog, message, wParam, lParam) ? TRUE : FALSE;
}

bool DialogWindow::Native::Route(DialogWindow& dialog, UINT message, WPARAM wParam,
                                 LPARAM /*lParam*/) {
    Native& native = *dialog.m_native;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const WORD notice = HIWORD(wParam);
            if (id == IDOK) {
                dialog.OnOK();
            } else if (id == IDCANCEL) {
                dialog.OnCancel();
            } else if (notice == BN_CLICKED) {
                dialog.OnCommand(id);
            } else if (notice == EN_CHANGE && !native.writing) {
                dialog.OnEditChanged(id);
            } else {
                return false;
            }
            return true;
        }
        case WM_TIMER:
            dialog.OnTimer(static_cast<unsigned>(wParam));
            return true;
        case WM_HELP:
            dialog.OnHelp();
            return true;
        case WM_PAINT:
            if (!IsIconic(native.window)) {
                return false;
            }
            native.PaintMinimised();
            return true;
        case WM_SETCURSOR:
            if (!native.busy) {
                return false;
            }
            SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
            SetWindowLongPtrA(native.window, DWLP_MSGRESULT, TRUE);
            return true;
        case WM_DESTROY:
            dialog.OnDestroyWindow();
            native.window = nullptr;
            return true;
        default:
            return false;
    }
}

// On the work area of the window's monitor, or of the primary one when it is on none.
void DialogWindow::Native::PlaceCentred() const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT workArea{};
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        workArea = monitor.rcWork;
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    }
    RECT outer{};
    GetWindowRect(window, &outer);
    const PixelPoint origin =
        CentredOrigin({outer.right - outer.left, outer.bottom - outer.top},
                      {workArea.left, workArea.top, workArea.right, workArea.bottom});
    SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogWindow::Native::PaintMinimised() const {
    PAINTSTRUCT paint{};
    const HDC context = BeginPaint(window, &paint);
    SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(context), 0);
    RECT client{};
    GetClientRect(window, &client);
    const PixelPoint origin =
        MinimisedIconOrigin({client.right - client.left, client.bottom - client.top},
                            {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)});
    DrawIcon(context, origin.x, origin.y, icon);
    EndPaint(window, &paint);
}

}  // namespace platform
