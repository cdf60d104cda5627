// SPDX-License-Identifier: MIT
#include "bridge/totals/TotalsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bridge/Log.h"
#include "bridge/SmallFile.h"
#include "bridge/totals/AtomicFile.h"
#include "bridge/totals/TotalsFormat.h"
#include "text/Timestamp.h"

namespace zr715bridge {
namespace {

// A file written for the modules served and those kept aside is far smaller (at most about 600
// bytes a module); anything larger is no file of ours, and is not read whole.
constexpr std::size_t kLargestFixed = 1024 * 1024;
constexpr std::size_t kLargestPerModule = 1024;
constexpr std::string_view kCorruptSuffix = ".corrupt-";
constexpr std::string_view kLogKey = "state file";

}  // namespace

// The size limit follows from the number of modules at the start. With 3 modules it is 1048576 +
// (3 + 10000) * 1024 = 11291648 bytes.
TotalsStore::TotalsStore(const StateSettings& settings, std::size_t modules)
    : m_directory(settings.directory),
      m_interval(settings.interval),
      m_largest(kLargestFixed + (modules + TotalsBook::kKeptAsideLimit) * kLargestPerModule) {}

// The two marks are set before anything can return, so on every path the first write is due one
// interval after the start at the earliest, and only once the book has changed.
void TotalsStore::Load(TotalsBook& book, TimePoint now) {
    m_lastWrite = now;
    m_savedChanges = book.Changes();
    if (!m_directory) {
        Log("counter totals are not kept over a restart: no --state-dir and no $STATE_DIRECTORY");
        return;
    }
    const std::filesystem::path path = *m_directory / kTotalsFileName;
    struct stat status {};
    // lstat looks at the path itself and not at what a link points to, so a link fails the check
    // for a regular file below, even if its target is a good file.
    if (lstat(path.c_str(), &status) != 0) {
        Log(errno == ENOENT ? "no counter totals kept in " + path.string() + " yet"
                            : "cannot read " + path.string() + ": " + std::strerror(errno) +
                                  "; counter totals start afresh");
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        SetAside(path, "not a regular file");
        return;
    }
    const SmallFile file = ReadSmallFile(path, m_largest, Links::Refuse);
    if (!file.text) {
        SetAside(path, file.problem);
        return;
    }
    const ParsedTotals parsed = ParseTotals(*file.text);
    if (!parsed.totals) {
        SetAside(path, parsed.problem);
        return;
    }
    const std::size_t found = book.Restore(*parsed.totals);
    // Taken again after Restore, so that changes counted while restoring do not cause the same
    // totals to be written straight back.
    m_savedChanges = book.Changes();
    Log("counter totals of " + std::to_string(found) + " modules read from " + path.string() +
        (found < parsed.totals->size()
             ? "; those of " + std::to_string(parsed.totals->size() - found) +
                   " modules not served now are kept"
             : ""));
}

void TotalsStore::SaveIfDue(const TotalsBook& book, TimePoint now) {
    if (now >= m_lastWrite + m_interval) {
        Save(book, now);
    }
}

// The time is noted before the write and the change count only after it succeeded. A failed write
// therefore leaves the totals unsaved, and SaveIfDue tries again after a full interval instead of
// on every turn of the loop. Unsaved() is false without a directory, which is what allows
// `*m_directory` here.
void TotalsStore::Save(const TotalsBook& book, TimePoint now) {
    if (!Unsaved(book)) {
        return;
    }
    m_lastWrite = now;
    if (std::optional<std::string> problem =
            ReplaceFile(*m_directory, kTotalsFileName, TotalsText(book.Kept()))) {
        LogRepeating(kLogKey, "counter totals not saved: " + *problem);
        return;
    }
    m_savedChanges = book.Changes();
}

// The time may already have passed when the first change comes after a long quiet spell; the write
// is then due at once.
std::optional<TotalsStore::TimePoint> TotalsStore::NextWake(const TotalsBook& book) const {
    if (!Unsaved(book)) {
        return std::nullopt;
    }
    return m_lastWrite + m_interval;
}

bool TotalsStore::Unsaved(const TotalsBook& book) const {
    return m_directory && book.Changes() != m_savedChanges;
}

// Moving the file away keeps its contents from being replaced by the next save. The suffix is
// added with +=, since /= would make it a name inside a folder. A failed rename is only logged, so
// the start goes on either way.
void TotalsStore::SetAside(const std::filesystem::path& path, std::string_view problem) const {
    std::filesystem::path aside = path;
    aside += std::string(kCorruptSuffix) + zr715::IsoUtcTimestamp(std::chrono::system_clock::now());
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    Log(path.string() + " holds no counter totals (" + std::string(problem) + "): " +
        (error ? "cannot set it aside: " + error.message() : "set aside as " + aside.string()) +
        "; counter totals start afresh");
}

}  // namespace zr715bridge
