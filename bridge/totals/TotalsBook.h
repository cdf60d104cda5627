// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/config/BridgeConfig.h"
#include "bridge/module/FreshReadings.h"
#include "bridge/totals/CounterGuard.h"
#include "bridge/totals/CounterTotal.h"

namespace zr715bridge {

// One module's counter totals, channel 1 first.
struct ModuleTotals {
    std::string module;
    std::array<CounterTotal, zr715::kChannelCount> channels{};

    bool operator==(const ModuleTotals&) const = default;
};

// The counter totals of every module the bridge serves, in the order of their indices, and of
// modules it served before and may serve again (taken away by a reload, or no longer in the file
// at the start), kept aside by name. Counts changes, so that whoever saves them can tell whether
// anything is new. Logs the readings it refuses, and why.
class TotalsBook {
  public:
    // Modules kept aside at most; more are dropped, the one that left first first.
    static constexpr std::size_t kKeptAsideLimit = 10'000;

    explicit TotalsBook(const std::vector<ModuleSettings>& modules,
                        std::uint64_t maxPulsesPerSecond = kDefaultMaxPulsesPerSecond);

    // Takes each counter of `fresh` that is a number, as far as it can be believed.
    void Take(std::size_t module, const FreshReadings& fresh);
    // A clear of `channel` (1 to 8) that the module took.
    void Cleared(std::size_t module, int channel);
    // Totals saved before: those of modules served now, found by name, go on; the others are kept
    // aside. Returns how many modules were found.
    std::size_t Restore(const std::vector<ModuleTotals>& saved);
    // A reload: the module at index `module` leaves, its totals kept aside under its name, so
    // that a module of that name that starts again takes them back in Join().
    void Leave(std::size_t module);
    void Join(std::size_t module, const std::string& name);

    const CounterTotal& Of(std::size_t module, int channel) const;
    // By index; an index no module holds has an empty name.
    const std::vector<ModuleTotals>& All() const { return m_modules; }
    // What is to be saved: the modules kept aside, the one that left first first, then those
    // served.
    std::vector<ModuleTotals> Kept() const;
    std::uint64_t Changes() const { return m_changes; }

  private:
    using Guards = std::array<CounterGuard, zr715::kChannelCount>;

    void KeepAside(ModuleTotals totals);
    void Report(const std::string& module, int channel, Judgement judgement, std::uint64_t reading,
                const CounterTotal& before) const;

    const std::uint64_t m_maxPulsesPerSecond;
    std::vector<ModuleTotals> m_modules;
    std::vector<Guards> m_guards;       // by index, as m_modules
    std::vector<ModuleTotals> m_aside;  // the one that left first first
    std::uint64_t m_changes = 0;
};

}  // namespace zr715bridge
