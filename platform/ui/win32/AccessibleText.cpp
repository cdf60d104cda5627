// SPDX-License-Identifier: MIT
#include "platform/ui/win32/AccessibleText.h"

#include <commctrl.h>
#include <oleacc.h>

#include <map>
#include <memory>
#include <string>

#include "platform/ui/win32/TextAccessible.h"

namespace platform::win32 {
namespace {

// The system knows a subclass by its procedure and this id together, so setting and removing must
// use the same pair.
constexpr UINT_PTR kSubclassId = 1;

// The windows that answer for themselves; windows belong to a thread.
thread_local std::map<HWND, std::shared_ptr<AccessibleTexts>> t_texts;

// The first call measures, the second fills. The size is passed, so no terminator is counted, and
// empty text gives an empty string.
std::wstring Wide(std::string_view text) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                        DWORD_PTR) {
    // Only the low 32 bits are compared: OBJID_CLIENT is negative, and its upper half in a 64-bit
    // lParam depends on how the sender widened it.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard)))) {
            IAccessible* answer = MakeTextAccessible(standard, t_texts[window]);
            const LRESULT result = LresultFromObject(IID_IAccessible, wParam, answer);
            // LresultFromObject keeps what it needs for the asking program, so our own reference
            // is given up here.
            answer->Release();
            return result;
        }
    }
    // The last message a window gets. A handle can be used again for a new window; an entry left
    // behind would make TextsOf take that one for already subclassed.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &Answer, kSubclassId);
        t_texts.erase(window);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The window's texts, answered for from now on.
AccessibleTexts& TextsOf(HWND window) {
    // To be called on the window's own thread: the map is per thread, and SetWindowSubclass does
    // not work across threads. The first call for a window installs Answer, later ones just find
    // the texts.
    std::shared_ptr<AccessibleTexts>& texts = t_texts[window];
    if (!texts) {
        texts = std::make_shared<AccessibleTexts>();
        SetWindowSubclass(window, &Answer, kSubclassId, 0);
    }
    return *texts;
}

}  // namespace

void SetAccessibleName(HWND window, std::string_view name) {
    // Stored before the event goes out, since a listener may ask for the new name straight away.
    TextsOf(window).name = Wide(name);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void SetAccessibleDescription(HWND window, std::string_view description) {
    TextsOf(window).description = Wide(description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace platform::win32
