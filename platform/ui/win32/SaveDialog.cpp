// SPDX-License-Identifier: MIT
// The save dialog on Win32: the common dialog, which opens with the focus in its file name
// field.
#include <windows.h>

#include <commdlg.h>

#include <string>

#include "platform/ui/ToolWindow.h"

namespace platform {
namespace {

constexpr DWORD kLongestPath = 32768;

// "CSV files (*.csv)" as the pairs of texts the dialog takes, each ended by a NUL and the whole
// by another, with every file after it.
std::string FilterPairs(std::string_view filter, std::string& extension) {
    const std::size_t open = filter.rfind('(');
    const std::size_t close = filter.rfind(')');
    std::string pairs;
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        const std::string pattern(filter.substr(open + 1, close - open - 1));
        pairs.append(filter).push_back('\0');
        pairs.append(pattern).push_back('\0');
        if (pattern.starts_with("*.") && pattern.find_first_of("*?;", 2) == std::string::npos) {
            extension = pattern.substr(2);
        }
    }
    pairs.append("All files (*.*)").push_back('\0');
    pairs.append("*.*").push_back('\0');
    return pairs;
}

}  // namespace

std::optional<std::string> AskSaveFileName(std::uintptr_t ownerHandle, std::string_view title,
                                           std::string_view suggestedName,
                                           std::string_view filter) {
    std::string extension;
    const std::string pairs = FilterPairs(filter, extension);
    const std::string caption(title);
    std::string path(kLongestPath, '\0');
    path.replace(0, std::min<std::size_t>(suggestedName.size(), kLongestPath - 1), suggestedName);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = reinterpret_cast<HWND>(ownerHandle);
    dialog.lpstrFilter = pairs.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kLongestPath;
    dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags =
        OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&dialog)) {
        return std::nullopt;
    }
    path.resize(path.find('\0'));
    return path;
}

}  // namespace platform
