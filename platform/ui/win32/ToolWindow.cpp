// SPDX-License-Identifier: MIT
// The toolkit-free tool window on Win32: a modeless dialog made each time it opens
// (ToolFrame.cpp).
#include "platform/ui/ToolWindow.h"

#include <algorithm>
#include <cctype>

#include <commctrl.h>

#include "platform/ui/win32/AccessibleText.h"
#include "platform/ui/win32/ToolWindowNative.h"
#include "platform/ui/win32/WindowAccess.h"

namespace platform {
// The window is gone or going: nothing of it is used any more.
void ToolWindow::Native::Forget() {
    // Comes first, as it needs the handle that is cleared below.
    win32::StopRoutingKeys(window);
    // Only a list body makes a font; for a drawing this is null.
    if (listFont != nullptr) {
        DeleteObject(listFont);
    }
    // A null window is what IsOpen goes by. The layout and the shortcuts stay, as the same Native
    // serves the next opening.
    window = body = nullptr;
    listFont = nullptr;
    controls.clear();
    rowCount = 0;
    tracking = false;
    wheelRemainder = 0;
}

// Null for an unknown id and also while the window is closed, since Forget empties the list; the
// callers need no separate IsOpen test. If an id occurs twice, the first control made wins.
HWND ToolWindow::Native::Control(int id) const {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [id](const auto& control) { return control.first == id; });
    return found != controls.end() ? found->second : nullptr;
}

// `letter` is expected in upper case, while a shortcut may be stored in either: one added as 'f'
// matches 'F'. The first match wins, and false means that no shortcut took the key. The cast is
// needed because toupper is undefined for negative char values.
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

// With `closing` set, the WM_DESTROY sent during DestroyWindow skips KeepPlace and OnClosed: a
// derived class's part is already destroyed here, so its overrides can't be reached. The place is
// therefore saved by Close, not here.
ToolWindow::~ToolWindow() {
    if (IsOpen()) {
        m_native->closing = true;
        DestroyWindow(m_native->window);
        m_native->Forget();
    }
}

void ToolWindow::Open(const DialogWindow& owner) {
    Native& native = *m_native;
    // An open window is only restored and brought forward; it keeps the owner it was made with.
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

// The order matters: KeepPlace reads the live window, `closing` keeps WM_DESTROY from reporting
// the same closing again, and OnClosed runs last, when IsOpen is already false.
void ToolWindow::Close() {
    Native& native = *m_native;
    if (!IsOpen()) {
        return;
    }
    native.KeepPlace();
    native.closing = true;
    DestroyWindow(native.window);
    // Reset for the next opening; left set, it would silence WM_DESTROY when the owner takes the
    // window along.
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

// BM_SETCHECK sends no BN_CLICKED, so setting a box from code doesn't come back through OnCommand.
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
    // One place more for the terminating null that GetWindowTextA writes, then cut to the count it
    // returns: "abc" gets 4 places, 3 are copied and 3 remain.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ToolWindow::SetText(int id, std::string_view text) {
    if (const HWND control = m_native->Control(id)) {
        // An edit sends EN_CHANGE from within SetWindowTextA; Route sees `writing` and doesn't
        // report the program's own change to OnEditChanged.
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
    // Each search starts after the given row, so -1 begins at row 0 and the result is in ascending
    // order. With rows 2 and 5 selected, `row` goes -1, 2, 5 and then -1, which ends the loop.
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
        // The state stays zero under a mask of LVIS_SELECTED, which clears the selection and
        // leaves the focused row as it is. Index -1 addresses all rows at once.
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        SendMessageA(m_native->body, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&item));
    }
}

// Has no effect while closed, and each opening makes a new body, so the description must be given
// after Open.
void ToolWindow::SetBodyDescription(std::string_view description) {
    if (IsOpen()) {
        win32::SetAccessibleDescription(m_native->body, description);
    }
}

// May be called before the window is open, and holds across closings.
void ToolWindow::AddShortcut(char letter, int commandId) {
    m_native->shortcuts.emplace_back(letter, commandId);
}

}  // namespace platform
