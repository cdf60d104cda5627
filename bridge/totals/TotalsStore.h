// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "bridge/config/BridgeConfig.h"
#include "bridge/totals/TotalsBook.h"

namespace zr715bridge {

inline constexpr char kTotalsFileName[] = "totals.json";

// Keeps the totals in the state folder's totals.json: read once at the start, written when they
// changed, at most every interval (so a kill loses at most that much), and at the stop. Without
// a state folder the totals live as long as the process. Runs on the loop; a write costs one
// small file and two syncs.
class TotalsStore {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    TotalsStore(const StateSettings& settings, std::size_t modules);

    // Reads the file into `book`. One that cannot be read as totals (not a regular file, a link,
    // too large, not JSON, another kind) is renamed aside as totals.json.corrupt-<time> and the
    // totals start afresh. Logs what it found.
    void Load(TotalsBook& book, TimePoint now);
    // Writes when the totals changed and the interval since the last write has passed.
    void SaveIfDue(const TotalsBook& book, TimePoint now);
    // Writes when the totals changed: at the stop.
    void Save(const TotalsBook& book, TimePoint now);
    // When SaveIfDue wants to run next; none while nothing waits to be written.
    std::optional<TimePoint> NextWake(const TotalsBook& book) const;

  private:
    bool Unsaved(const TotalsBook& book) const;
    void SetAside(const std::filesystem::path& path, std::string_view problem) const;

    const std::optional<std::filesystem::path> m_directory;
    const std::chrono::seconds m_interval;
    const std::size_t m_largest;
    TimePoint m_lastWrite{};
    std::uint64_t m_savedChanges = 0;
};

}  // namespace zr715bridge
