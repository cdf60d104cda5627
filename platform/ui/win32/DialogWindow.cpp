// SPDX-License-Identifier: MIT
#include "platform/ui/DialogWindow.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ui/WindowGeometry.h"
#include "platform/ui/win32/DialogTemplateBytes.h"
#include "platform/ui/win32/KeyRouting.h"
#include "platform/ui/win32/WindowAccess.h"

namespace platform {

namespace {

// The system menu's commands arrive with their low four bits used by the system, so ours are
// multiples of 16, below the system's own (SC_SIZE and up).
constexpr UINT kFirstMenuCommand = 0x1000;
// Entry 2 is appended as 0x1020 and may arrive as anything up to 0x102F; a smaller step would let
// those low bits run into the next entry.
constexpr UINT kMenuCommandStep = 16;

}  // namespace

// The window system's part of a dialog, and the dialog procedure that routes the dialog
// manager's messages to the handlers.
struct DialogWindow::Native final : win32::KeyTarget {
    explicit Native(DialogWindow& dialog) : dialog(dialog) {}
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool Route(DialogWindow& dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void AddMenuAndShortcuts();
    bool OnMenuCommand(WPARAM command);
    bool OnCtrlLetter(char letter) override;
    void PlaceCentred() const;
    void PaintMinimised() const;
    HWND Item(int id) const { return window != nullptr ? GetDlgItem(window, id) : nullptr; }

    DialogWindow& dialog;
    // Set at WM_INITDIALOG and null again once WM_DESTROY is handled; IsOpen and Item go by it, so
    // reading a control of a closed dialog gives an empty text.
    HWND window = nullptr;
    HICON icon = nullptr;
    bool busy = false;
    bool destroyed = false;  // OnDestroyWindow has run for this run
    bool writing = false;    // SetItemText under way: its change notices are not the operator's
};

DialogWindow::DialogWindow(int templateId)
    : m_templateId(templateId), m_native(std::make_unique<Native>(*this)) {}

// Defaulted here, where Native is complete, since unique_ptr needs the full type to delete it.
DialogWindow::~DialogWindow() = default;

// Blocks in the system's modal loop until EndDialog, whose result it returns, or gives the
// system's failure value, such as -1, when no window could be made. The dialog has no owner
// window, and `this` travels as the creation parameter to WM_INITDIALOG.
int DialogWindow::RunWindow(const DialogTemplate& dialogTemplate) {
    const std::vector<std::uint32_t> bytes = win32::BuildDialogTemplate(dialogTemplate);
    // Cleared for each run: a true left from an earlier one would skip OnDestroyWindow after a
    // failed creation.
    m_native->destroyed = false;
    const INT_PTR result = DialogBoxIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr,
        &Native::DialogProc, reinterpret_cast<LPARAM>(this));
    m_native->window = nullptr;
    // A window the system could not make still has its destruction run, once.
    if (!m_native->destroyed) {
        // The handle is already null here, so item reads in the handler give empty text; on the
        // WM_DESTROY path the controls can still be read.
        OnDestroyWindow();
    }
    return static_cast<int>(result);
}

// The system only marks the dialog as ending: the window goes, and RunWindow returns, after the
// handler now running has returned to the modal loop.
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
    // One more for the NUL that GetWindowTextA writes: "abc" takes 4 bytes, 3 are reported as
    // copied, and the resize drops the rest.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string DialogWindow::GetItemText(int id, int maxChars) const {
    const HWND item = m_native->Item(id);
    if (item == nullptr || maxChars <= 0) {
        return {};
    }
    // The count passed includes the NUL, so with maxChars 3 "hello" is read with a count of 4 and
    // comes back as "hel".
    std::string text(static_cast<std::size_t>(maxChars) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(item, text.data(), maxChars + 1)));
    return text;
}

// The edit's own line: EM_GETLINE takes the most it may copy in the buffer's first word.
std::string DialogWindow::GetEditLine(int id, int maxChars) const {
    const HWND item = m_native->Item(id);
    if (item == nullptr || maxChars <= 0) {
        return {};
    }
    const auto limit = static_cast<WORD>(std::min(maxChars, 0xFFFF));
    // At least as large as the WORD written into it: maxChars 1 still takes 2 bytes.
    std::string line(std::max<std::size_t>(limit, sizeof limit), '\0');
    std::memcpy(line.data(), &limit, sizeof limit);
    const LRESULT copied = SendMessageA(item, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line.data()));
    // EM_GETLINE adds no NUL, so the returned count alone gives the length; for an empty line it
    // is 0, which also drops the limit's own bytes.
    line.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, limit)));
    return line;
}

void DialogWindow::SetItemText(int id, std::string_view text) {
    if (const HWND item = m_native->Item(id)) {
        // An edit sends EN_CHANGE from inside SetWindowTextA, so Route sees the flag set and
        // leaves OnEditChanged out.
        m_native->writing = true;
        // Copied because a string_view need not end in the NUL that SetWindowTextA reads up to.
        SetWindowTextA(item, std::string(text).c_str());
        m_native->writing = false;
    }
}

void DialogWindow::SetFocusToItem(int id) {
    // As the dialog manager moves the focus itself: an edit field gets its text selected.
    if (const HWND item = m_native->Item(id)) {
        // TRUE marks wParam as the control's handle; with FALSE it would mean the next or previous
        // control.
        SendMessageA(m_native->window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    }
}

// IsChild accepts nested windows too, so focus inside a compound control gives the inner window's
// own id.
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

// Ticks come back through WM_TIMER to OnTimer with the same id. Setting an id that is already
// running replaces that timer, and timers end with the window, so each run must set its own.
bool DialogWindow::SetTimer(unsigned id, std::chrono::milliseconds interval) {
    return IsOpen() &&
           ::SetTimer(m_native->window, id, static_cast<UINT>(interval.count()), nullptr) != 0;
}

void DialogWindow::KillTimer(unsigned id) {
    if (IsOpen()) {
        ::KillTimer(m_native->window, id);
    }
}

// With no window open only the handle is kept, for WM_QUERYDRAGICON and PaintMinimised; the two
// WM_SETICON messages need a call made while the window exists, OnInitDialog being the earliest
// handler.
void DialogWindow::SetIcons(const Icon& icon) {
    m_native->icon = win32::HiconOf(icon);
    if (IsOpen()) {
        SendMessageA(m_native->window, WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(m_native->icon));
        SendMessageA(m_native->window, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(m_native->icon));
    }
}

// While the flag is set, Route answers WM_SETCURSOR with the busy cursor. RunWindow does not reset
// it, so it holds until ShowBusy(false).
void DialogWindow::ShowBusy(bool busy) {
    m_native->busy = busy;
    if (IsOpen()) {
        // At once, not at the next mouse move, which brings each control's own cursor back.
        SetCursor(LoadCursorA(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
    }
}

INT_PTR CALLBACK DialogWindow::Native::DialogProc(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<DialogWindow*>(lParam);
        // Later messages carry no pointer to the dialog, so the window keeps it. The handle is
        // stored next, before OnInitDialog, which may already reach for controls.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        dialog->m_native->window = window;
        dialog->m_native->AddMenuAndShortcuts();
        const bool focusFirst = dialog->OnInitDialog();
        // After OnInitDialog, so that a size changed there is the one that gets centred.
        dialog->m_native->PlaceCentred();
        // TRUE lets the dialog manager focus the control it picked; FALSE leaves the focus where
        // OnInitDialog put it.
        return focusFirst ? TRUE : FALSE;
    }
    auto* dialog = reinterpret_cast<DialogWindow*>(GetWindowLongPtrA(window, DWLP_USER));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG has stored the pointer.
    if (dialog == nullptr) {
        return FALSE;
    }
    // One of the few messages whose answer a dialog procedure returns directly; Route's bool could
    // not carry the handle.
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
            // Tested before the notice: the dialog manager also sends these two ids for Enter,
            // Escape and the close box.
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
        case WM_SYSCOMMAND:
            // False for the system's own commands, so that moving, minimising and closing keep
            // their default handling.
            return native.OnMenuCommand(wParam);
        case WM_TIMER:
            dialog.OnTimer(static_cast<unsigned>(wParam));
            return true;
        case WM_HELP:
            // Help is F1 alone: with Shift, Ctrl or Alt held the key means something else.
            if (GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
                GetKeyState(VK_MENU) >= 0) {
                dialog.OnHelp();
            }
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
            // The procedure's own TRUE only says "handled"; the message's result is read from
            // here, and TRUE stops the control under the mouse from setting its cursor.
            SetWindowLongPtrA(native.window, DWLP_MSGRESULT, TRUE);
            return true;
        case WM_DESTROY:
            // Keys stop first, so no shortcut reaches a dialog being torn down. OnDestroyWindow
            // runs while the handle is still set and the controls exist; only then is the window
            // forgotten.
            win32::StopRoutingKeys(native.window);
            dialog.OnDestroyWindow();
            native.destroyed = true;
            native.window = nullptr;
            return true;
        default:
            return false;
    }
}

// After the system's own entries, set apart by a line; each run's window has its own copy of
// the system menu.
void DialogWindow::Native::AddMenuAndShortcuts() {
    const std::vector<MenuEntry>& entries = dialog.WindowMenuEntries();
    if (const HMENU menu = entries.empty() ? nullptr : GetSystemMenu(window, FALSE)) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        for (std::size_t index = 0; index < entries.size(); ++index) {
            // The entries are UTF-8, so that their ellipsis is one whatever the code page.
            const std::string& text = entries[index].text;
            // The first call only measures: with an explicit length it counts no NUL, so a
            // three-byte UTF-8 ellipsis gives 1 wide character. The second call fills the string.
            std::wstring wide(
                static_cast<std::size_t>(MultiByteToWideChar(
                    CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                L'\0');
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                static_cast<int>(wide.size()));
            AppendMenuW(menu, MF_STRING, kFirstMenuCommand + kMenuCommandStep * index,
                        wide.c_str());
        }
    }
    if (!dialog.Shortcuts().empty()) {
        // False because the modal loop already runs the dialog keyboard for this window. Routing
        // starts only if there are shortcuts at this point, though OnCtrlLetter reads the list
        // afresh for each key.
        win32::RouteKeys(window, *this, false);
    }
}

bool DialogWindow::Native::OnMenuCommand(WPARAM command) {
    const WPARAM entry = command & 0xFFF0;
    const std::vector<MenuEntry>& entries = dialog.WindowMenuEntries();
    // The system's commands, such as SC_CLOSE at 0xF060, fall outside this range and go back
    // unhandled.
    if (entry < kFirstMenuCommand ||
        entry >= kFirstMenuCommand + kMenuCommandStep * entries.size()) {
        return false;
    }
    // 0x1013 was masked to 0x1010, which gives index 1. The entries must keep their order while
    // the window is open, as the menu holds only positions.
    dialog.OnCommand(entries[(entry - kFirstMenuCommand) / kMenuCommandStep].commandId);
    return true;
}

bool DialogWindow::Native::OnCtrlLetter(char letter) {
    for (const Shortcut& shortcut : dialog.Shortcuts()) {
        // `letter` comes in upper case, so a shortcut may be given in either case; the first match
        // wins. The cast keeps a negative char out of toupper, where it is undefined.
        if (std::toupper(static_cast<unsigned char>(shortcut.letter)) == letter) {
            dialog.OnCommand(shortcut.commandId);
            return true;
        }
    }
    return false;
}

// On the work area of the window's monitor, or of the primary one when it is on none.
void DialogWindow::Native::PlaceCentred() const {
    MONITORINFO monitor{};
    // GetMonitorInfoA fails unless the size is filled in first.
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
    // BeginPaint also validates the window; without it WM_PAINT would keep coming, since Route
    // reports the message as handled.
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

// Null unless the dialog is open; ShowSystemMessageBox then shows its box without an owner.
HWND win32::WindowOf(const DialogWindow& dialog) {
    return dialog.GetNative().window;
}

}  // namespace platform
