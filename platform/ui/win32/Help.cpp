// SPDX-License-Identifier: MIT
#include <windows.h>
// After windows.h, which it stands on.
#include <shellapi.h>

#include <array>

#include "platform/ui/DialogWindow.h"

namespace platform {
namespace {

// Opens the program's help from the executable's own folder, first the .HLP file named after the
// program, then help\index.html if the first is absent or fails to open. A hook, once set, takes
// the place of ShellExecuteA, but is asked only about files that exist.
std::function<bool(const std::string&)>& Hook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

std::string ExecutableFolder() {
    std::array<char, MAX_PATH> path{};
    std::string folder(path.data(), GetModuleFileNameA(nullptr, path.data(), path.size()));
    // "C:\App\tool.exe" becomes "C:\App\"; with no separator npos + 1 wraps to 0 and the folder is
    // empty.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder;
}

bool Open(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    if (Hook()) {
        return Hook()(path);
    }
    // ShellExecute reports success with a value above 32.
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

}  // namespace

bool OpenHelpPage() {
    const std::string folder = ExecutableFolder();
    return Open(folder + ExecutableName() + ".HLP") || Open(folder + "help\\index.html");
}

void SetHelpOpenerForTests(std::function<bool(const std::string& path)> hook) {
    Hook() = std::move(hook);
}

}  // namespace platform
