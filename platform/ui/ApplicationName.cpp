// SPDX-License-Identifier: MIT
#include "platform/ui/ApplicationName.h"

#include <algorithm>
#include <optional>

#include "platform/ui/Backend.h"

namespace platform {
namespace {

// Empty until first asked for or set; then fixed for the run, as the executable's path is.
std::optional<std::string>& StoredPath() {
    static std::optional<std::string> path;
    return path;
}

const std::string& ExecutablePath() {
    std::optional<std::string>& path = StoredPath();
    if (!path) {
        path = backend::ExecutablePath();
    }
    return *path;
}

// Both separators count: a Windows path may hold either.
std::string::size_type LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

}  // namespace

std::string ApplicationName() {
    const std::string& path = ExecutablePath();
    const auto separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::string ApplicationDirectory() {
    const std::string& path = ExecutablePath();
    const auto separator = LastSeparator(path);
    if (separator == std::string::npos) {
        return ".";
    }
    return path.substr(0, std::max<std::string::size_type>(separator, 1));  // the root keeps it
}

void SetApplicationNameFromPath(const std::string& executablePath) {
    if (executablePath.empty()) {
        StoredPath().reset();
    } else {
        StoredPath() = executablePath;
    }
}

}  // namespace platform
