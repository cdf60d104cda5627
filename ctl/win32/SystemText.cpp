// SPDX-License-Identifier: MIT
#include "ctl/win32/SystemText.h"

#include <string_view>

namespace zr715ctl {

// Asks Windows for an error's text, falls back to the bare number, and trims line ends, blanks and
// full stops from the end.
std::string SystemText(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message =
        length > 0 ? std::string(text, length) : "system error " + std::to_string(error);
    // Windows allocated the buffer; if it found no text this is null, which LocalFree accepts.
    LocalFree(text);
    while (!message.empty() &&
           std::string_view("\r\n .").find(message.back()) != std::string_view::npos) {
        message.pop_back();
    }
    return message;
}

}  // namespace zr715ctl
