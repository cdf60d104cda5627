// SPDX-License-Identifier: MIT
// The program's path, files and the shell's viewers, through the ANSI functions: paths are in
// the ANSI code page, as every text of the program.
#include <windows.h>
// After windows.h, which it stands on.
#include <shellapi.h>

#include <vector>

#include "platform/ui/Backend.h"

namespace platform::backend {

std::string ExecutablePath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path cut to the buffer fills it to the last place.
        if (length < path.size()) {
            return std::string(path.data(), length);
        }
        path.resize(path.size() * 2);
    }
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool OpenWithViewer(const std::string& path) {
    // ShellExecute reports success with a value above 32.
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

}  // namespace platform::backend
