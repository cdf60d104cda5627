// SPDX-License-Identifier: MIT
// A tool window's copy on Win32: the text both in the ANSI code page and as UTF-16, so that
// every program pastes the characters it was given.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/ui/ToolWindow.h"

namespace platform {
namespace {

// The clipboard owns the memory once SetClipboardData took it.
void Put(UINT format, const void* data, std::size_t size) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) {
        return;
    }
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
    }
}

}  // namespace

void ToolWindow::CopyToClipboard(std::string_view text) {
    if (!OpenClipboard(reinterpret_cast<HWND>(WindowHandle()))) {
        return;
    }
    EmptyClipboard();
    const std::string narrow(text);
    Put(CF_TEXT, narrow.c_str(), narrow.size() + 1);
    const int length =
        MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                        length);
    Put(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
}

}  // namespace platform
