// SPDX-License-Identifier: MIT
#include "shell/win32/ShowText.h"

#include <windows.h>

#include "platform/ui/MessageBox.h"

namespace {

// Converts the text's line ends once, then tries standard output and the starter's console in
// turn, and falls back to a message box with the unconverted text. Each attempt reports success
// only when every byte was written, which is what moves ShowText on to the next.
std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

bool WriteAll(HANDLE handle, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// A program of the Windows subsystem gets standard handles only where its starter passed them.
bool WriteToStandardOutput(const std::string& bytes) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != nullptr && output != INVALID_HANDLE_VALUE &&
           GetFileType(output) != FILE_TYPE_UNKNOWN && WriteAll(output, bytes);
}

bool WriteToStartersConsole(const std::string& bytes) {
    // Fails when the starter has no console or this process already has one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return false;
    }
    // "CONOUT$" names the attached console itself, so this works only after AttachConsole and does
    // not depend on the standard handles.
    const HANDLE console =
        CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = console != INVALID_HANDLE_VALUE && WriteAll(console, bytes);
    if (console != INVALID_HANDLE_VALUE) {
        CloseHandle(console);
    }
    // Detaches whether or not the write succeeded, since the attachment was made above.
    FreeConsole();
    return written;
}

}  // namespace

void ShowText(const std::string& text) {
    const std::string bytes = WithCrLf(text);
    if (!WriteToStandardOutput(bytes) && !WriteToStartersConsole(bytes)) {
        platform::ShowMessageBox(
            {text, platform::ApplicationName(), platform::MessageIcon::None, nullptr});
    }
}
