// SPDX-License-Identifier: MIT
#include "bridge/totals/TotalsForget.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bridge/SmallFile.h"
#include "bridge/totals/AtomicFile.h"
#include "bridge/totals/TotalsFormat.h"
#include "bridge/totals/TotalsStore.h"

namespace zr715bridge {

// Edits the state file in one pass: check that the path is a regular file, read and parse all of
// it, drop the entries named `module`, and write the rest back. Each step that fails returns its
// message at once, so nothing is written unless the file was understood and held the module. The
// status from lstat serves three steps: the file type, the most bytes to read, and the owner given
// to the new file.
std::optional<std::string> ForgetTotals(const std::filesystem::path& directory,
                                        const std::string& module) {
    const std::filesystem::path path = directory / kTotalsFileName;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return "cannot read " + path.string() + ": " + std::strerror(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return path.string() + ": not a regular file";
    }
    const SmallFile file =
        ReadSmallFile(path, static_cast<std::size_t>(status.st_size), Links::Refuse);
    if (!file.text) {
        return file.problem;
    }
    ParsedTotals parsed = ParseTotals(*file.text);
    if (!parsed.totals) {
        return path.string() + " holds no counter totals: " + parsed.problem;
    }
    std::vector<ModuleTotals>& totals = *parsed.totals;
    const auto kept = std::remove_if(totals.begin(), totals.end(), [&module](const auto& entry) {
        return entry.module == module;
    });
    // Without a match the file is left as it is, and a mistyped name is reported instead of
    // passing for done.
    if (kept == totals.end()) {
        return "no counter totals of module " + module + " in " + path.string();
    }
    totals.erase(kept, totals.end());
    // TotalsText writes the current version, so a file of version 1 is also converted here.
    return ReplaceFile(directory, kTotalsFileName, TotalsText(totals),
                       FileOwner{status.st_uid, status.st_gid});
}

}  // namespace zr715bridge
