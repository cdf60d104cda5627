// SPDX-License-Identifier: MIT
// The operator at the Win32 window: keys and characters posted to the control with the focus,
// which the dialog manager's loop takes as typed ones, the close box's system command, and the
// save and names dialogs answered from a timer that their own modal loop delivers.
#include "tests/panel/PanelOperator.h"

#include <objbase.h>
#include <oleacc.h>

#include <cctype>
#include <chrono>
#include <string>
#include <utility>

#include "res/ResourceIds.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/win32/PanelWindow.h"

namespace {

// The keypad's Enter comes to a dialog as VK_RETURN too.
WORD VirtualKey(OperatorKey key) {
    switch (key) {
        case OperatorKey::Return:
        case OperatorKey::Enter:
            return VK_RETURN;
        case OperatorKey::Escape:
            return VK_ESCAPE;
        case OperatorKey::Space:
            return VK_SPACE;
        case OperatorKey::Tab:
            return VK_TAB;
    }
    return 0;
}

}  // namespace

void PressKey(CIoPanelDlg& panel, OperatorKey key) {
    win32_panel_test::PressKey(panel, VirtualKey(key));
}

// The dialog manager selects the whole text of an edit it gives the focus to.
void TypeInto(CIoPanelDlg& panel, int controlId, const std::string& text) {
    panel.SetFocusToItem(controlId);
    const HWND edit = win32_panel_test::Control(panel, controlId);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char c : text) {
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    win32_panel_test::HandleQueued();
}

void PressCloseBox(CIoPanelDlg& panel) {
    PostMessageA(win32_panel_test::Window(panel), WM_SYSCOMMAND, SC_CLOSE, 0);
    win32_panel_test::HandleQueued();
}

std::string SelectedText(const CIoPanelDlg& panel, int controlId) {
    return win32_panel_test::SelectedText(panel, controlId);
}

bool PressShiftTab(CIoPanelDlg& panel) {
    const int before = FocusedControl(panel);
    return win32_panel_test::TypeKeys(panel, {VK_SHIFT, VK_TAB},
                                      [&] { return FocusedControl(panel) != before; });
}

int FocusedControl(const CIoPanelDlg& panel) {
    return win32_panel_test::FocusedId(panel);
}

bool PanelStillOpen(const CIoPanelDlg& panel) {
    return IsWindowVisible(win32_panel_test::Window(panel)) != FALSE;
}

void PressConnect(CIoPanelDlg& panel) {
    Click(panel, res::IDC_CONNECT);
}

// F1 goes through the system's keyboard input; nothing shows when it has been handled.
void PressHelpKey(CIoPanelDlg& panel) {
    win32_panel_test::TypeKeys(
        panel, {VK_F1}, [] { return false; }, std::chrono::milliseconds(200));
}

namespace {

constexpr UINT kWindowLookEveryMs = 50;
constexpr UINT kReleaseControl = WM_APP;

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::string TitleOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

HWND HandleOf(const platform::ToolWindow& window) {
    return reinterpret_cast<HWND>(window.WindowHandle());
}

// A posted key leaves the thread's key state as it was, which the dialog manager and the key
// routing read: Ctrl is held in that state from its press until a message queued after the
// letter's release reaches this window, in whichever loop then runs.
LRESULT CALLBACK ControlKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReleaseControl) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0;
        keys[VK_LCONTROL] = 0;
        SetKeyboardState(keys);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND ControlKeyWindow() {
    static const HWND window = [] {
        WNDCLASSA type{};
        type.lpfnWndProc = &ControlKeyProc;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "QuorvelTestControlKey";
        RegisterClassA(&type);
        return CreateWindowA(type.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             type.hInstance, nullptr);
    }();
    return window;
}

LPARAM KeyData(WORD virtualKey, bool release) {
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    return 1 | (scanCode << 16) | (release ? (LPARAM{1} << 30) | (LPARAM{1} << 31) : 0);
}

void PostControlKey(HWND target, char letter) {
    const auto key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    keys[VK_LCONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(target, WM_KEYDOWN, VK_CONTROL, KeyData(VK_CONTROL, false));
    PostMessageA(target, WM_KEYDOWN, key, KeyData(key, false));
    PostMessageA(target, WM_KEYUP, key, KeyData(key, true));
    PostMessageA(target, WM_KEYUP, VK_CONTROL, KeyData(VK_CONTROL, true));
    PostMessageA(ControlKeyWindow(), kReleaseControl, 0, 0);
    win32_panel_test::HandleQueued();
}

// What the focused control's window is inside `window`, itself where nothing of it has the focus.
HWND FocusIn(HWND window) {
    const HWND focus = GetFocus();
    return focus != nullptr && (focus == window || IsChild(window, focus)) ? focus : window;
}

bool IsEdit(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, "Edit") == 0;
}

std::string AccessibleNameOf(HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return {};
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = accessible->get_accName(self, &text);
    accessible->Release();
    const std::string name = SUCCEEDED(result) && text != nullptr ? Utf8(text) : std::string();
    SysFreeString(text);
    return name;
}

WindowAnswer* g_answer = nullptr;

}  // namespace

void PressControlKey(CIoPanelDlg& panel, char letter) {
    PostControlKey(FocusIn(win32_panel_test::Window(panel)), letter);
}

void PressControlKey(platform::ToolWindow& window, char letter) {
    if (HandleOf(window) != nullptr) {
        PostControlKey(FocusIn(HandleOf(window)), letter);
    }
}

std::string WindowTitle(const platform::ToolWindow& window) {
    return HandleOf(window) != nullptr ? TitleOf(HandleOf(window)) : std::string();
}

bool WindowShown(const platform::ToolWindow& window) {
    return HandleOf(window) != nullptr && IsWindowVisible(HandleOf(window)) != FALSE;
}

void PressCloseBox(platform::ToolWindow& window) {
    if (HandleOf(window) != nullptr) {
        PostMessageA(HandleOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        win32_panel_test::HandleQueued();
    }
}

// A timer of the thread, which the modal loop of the window to answer delivers.
struct WindowAnswer::Timer {
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
        if (g_answer != nullptr) {
            g_answer->Look();
        }
    }
    UINT_PTR id = SetTimer(nullptr, 0, kWindowLookEveryMs, &Look);
    ~Timer() { KillTimer(nullptr, id); }
};

WindowAnswer::WindowAnswer(std::string title, std::string text, OperatorKey key)
    : m_title(std::move(title)), m_text(std::move(text)), m_key(key) {
    g_answer = this;
    m_timer = std::make_unique<Timer>();
}

WindowAnswer::~WindowAnswer() {
    m_timer.reset();
    if (g_answer == this) {
        g_answer = nullptr;
    }
}

void WindowAnswer::Look() {
    if (m_answered) {
        return;
    }
    std::pair<const std::string*, HWND> search{&m_title, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM state) -> BOOL {
            auto& [title, result] = *reinterpret_cast<std::pair<const std::string*, HWND>*>(state);
            if (IsWindowVisible(window) && TitleOf(window).starts_with(*title)) {
                result = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    const HWND found = search.second;
    if (found == nullptr) {
        return;
    }
    m_answered = true;
    const HWND focus = FocusIn(found);
    if (IsEdit(focus)) {
        m_focusInEdit = true;
        m_focusedText = TitleOf(focus);
        m_focusedName = AccessibleNameOf(focus);
        SendMessageA(focus, EM_SETSEL, 0, -1);
    }
    for (const char c : m_text) {
        PostMessageA(focus, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    const WORD key = VirtualKey(m_key);
    PostMessageA(focus, WM_KEYDOWN, key, KeyData(key, false));
    PostMessageA(focus, WM_KEYUP, key, KeyData(key, true));
}

namespace {

EventLoopProbe* g_probe = nullptr;

}  // namespace

// A timer of the thread, as every loop on it delivers one.
struct EventLoopProbe::Timer {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (g_probe != nullptr) {
            g_probe->Tick();
        }
    }
    UINT_PTR id = SetTimer(nullptr, 0, 5, &Tick);
    ~Timer() { KillTimer(nullptr, id); }
};

EventLoopProbe::EventLoopProbe() : m_last(Clock::now()) {
    g_probe = this;
    m_timer = std::make_unique<Timer>();
}

EventLoopProbe::~EventLoopProbe() {
    m_timer.reset();
    g_probe = nullptr;
}
