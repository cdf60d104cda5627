// SPDX-License-Identifier: MIT
#include "platform/ui/Help.h"

#include <algorithm>

#include "platform/ui/ApplicationName.h"
#include "platform/ui/Backend.h"

namespace platform {
namespace {

// Finds a help file and has it opened. LaunchHelp walks the list from HelpFileCandidates, the
// application's own file first and the registered pages after it, and passes files that exist to
// Open until one succeeds. Open uses the installed hook, or the backend's viewer when the hook is
// empty. The hook and the pages are function-local statics, made on first use, so they can be set
// even while other files' globals are being initialised.
std::function<bool(const std::string&)>& InstalledHelpHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

std::vector<std::string>& RegisteredPages() {
    static std::vector<std::string> pages;
    return pages;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// `relative` under `folder`, with "." and ".." worked out as far as the text allows and the
// folder's own separator between the parts (a Windows path's backslash, say).
std::string JoinClean(const std::string& folder, const std::string& relative) {
    // The backslash is used only when the folder has one and no slash; a folder with both, or with
    // neither, gets '/'.
    const char separator =
        folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? '\\'
                                                                                        : '/';
    const std::string joined = folder + separator + relative;
    const bool rooted = !joined.empty() && IsSeparator(joined.front());
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end, so that the last part is stored as if a separator followed it.
    for (std::size_t i = 0; i <= joined.size(); ++i) {
        if (i < joined.size() && !IsSeparator(joined[i])) {
            part += joined[i];
            continue;
        }
        if (part == "..") {
            // A ".." removes the part before it: "/opt/app/bin" with "../share/a.html" gives
            // "/opt/app/share/a.html". With nothing left to remove, it is dropped in a rooted path
            // but kept in a relative one: "a" with "../../b" gives "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    // A network path (\\server\share) keeps both of its leading separators.
    const bool network = rooted && joined.size() > 1 && IsSeparator(joined[1]);
    // Starts with just the root's separators, so the first part below is added without one of its
    // own.
    std::string clean(rooted ? (network ? 2 : 1) : 0, separator);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        clean += (i == 0 ? "" : std::string(1, separator)) + parts[i];
    }
    // A relative path whose parts all cancel out, such as "a" with "..", means the current folder.
    return clean.empty() ? "." : clean;
}

bool Open(const std::string& path) {
    return InstalledHelpHook() ? InstalledHelpHook()(path) : backend::OpenWithViewer(path);
}

}  // namespace

void RegisterHelpPage(const std::string& pathFromExecutableFolder) {
    std::vector<std::string>& pages = RegisteredPages();
    if (std::find(pages.begin(), pages.end(), pathFromExecutableFolder) == pages.end()) {
        pages.push_back(pathFromExecutableFolder);
    }
}

void ClearHelpPagesForTests() {
    RegisteredPages().clear();
}

std::vector<std::string> HelpFileCandidates() {
    const std::string folder = ApplicationDirectory();
    std::vector<std::string> candidates{JoinClean(folder, ApplicationName() + ".HLP")};
    for (const std::string& page : RegisteredPages()) {
        candidates.push_back(JoinClean(folder, page));
    }
    return candidates;
}

bool LaunchHelp() {
    for (const std::string& candidate : HelpFileCandidates()) {
        // The file check comes first and applies to the hook as well, so neither it nor the viewer
        // is asked for a file that is not there. A failed opening moves on to the next candidate.
        if (backend::IsFile(candidate) && Open(candidate)) {
            return true;
        }
    }
    return false;
}

void SetHelpLauncherHook(std::function<bool(const std::string& path)> hook) {
    InstalledHelpHook() = std::move(hook);
}

}  // namespace platform
