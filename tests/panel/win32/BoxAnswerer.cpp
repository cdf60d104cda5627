// SPDX-License-Identifier: MIT
#include "tests/panel/win32/BoxAnswerer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Finds and answers message boxes from a thread timer. Each tick of Look goes through the thread's
// windows and passes the boxes to Answer, which notes what they show, runs the caller's hook and
// posts OK. The timer callback carries no object, so it reaches the live answerer through
// g_answerer.
constexpr UINT kLookEveryMs = 20;

// Holds one answerer at a time: a second would replace the first, and either destructor clears it.
BoxAnswerer* g_answerer = nullptr;

std::string ClassOf(HWND window) {
    std::array<char, 32> name{};
    return std::string(name.data(), static_cast<std::size_t>(GetClassNameA(
                                        window, name.data(), static_cast<int>(name.size()))));
}

std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    // GetWindowTextLengthA may report more than the text has, so the result is cut to what was
    // copied.
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A box is a dialog of the thread that holds no edit field, unlike the panel.
bool IsMessageBox(HWND window) {
    return IsWindowVisible(window) && ClassOf(window) == "#32770" &&
           FindWindowExA(window, nullptr, "Edit", nullptr) == nullptr;
}

}  // namespace

BoxAnswerer::BoxAnswerer() {
    g_answerer = this;
    m_timer = SetTimer(nullptr, 0, kLookEveryMs, &Look);
}

BoxAnswerer::~BoxAnswerer() {
    KillTimer(nullptr, m_timer);
    g_answerer = nullptr;
}

std::vector<std::string> BoxAnswerer::Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : m_boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

void CALLBACK BoxAnswerer::Look(HWND, UINT, UINT_PTR, DWORD) {
    // A tick already queued when the timer is killed can still arrive after the destructor.
    if (g_answerer == nullptr) {
        return;
    }
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            if (IsMessageBox(window)) {
                g_answerer->Answer(window);
            }
            return TRUE;
        },
        0);
}

// The text is the static that is no icon; the icon a static that shows one.
void BoxAnswerer::Answer(HWND window) {
    // A box stays up until its posted OK is handled, so a later tick can meet it again; it must be
    // noted only once.
    if (std::find(m_answered.begin(), m_answered.end(), window) != m_answered.end()) {
        return;
    }
    m_answered.push_back(window);
    Box box{TextOf(window), {}, nullptr, GetWindow(window, GW_OWNER)};
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != "Static" || !IsWindowVisible(child)) {
            continue;
        }
        if ((GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            box.icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        } else {
            box.text = TextOf(child);
        }
    }
    m_boxes.push_back(box);
    if (m_onShow) {
        m_onShow(m_boxes.back());
    }
    // Posting lets this tick finish before the box handles the OK and closes.
    PostMessageA(window, WM_COMMAND, IDOK, 0);
}
