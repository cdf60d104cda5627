// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/BridgeConfig.h"
#include "bridge/CounterGuard.h"
#include "bridge/CounterTotal.h"
#include "bridge/FreshReadings.h"

namespace zr715bridge {

// One module's counter totals, channel 1 first.
struct ModuleTotals {
    std::string module;
    std::array<CounterTotal, zr715::kChannelCount> channels{};

    bool operator==(const ModuleTotals&) const = default;
};

// The counter totals of every module the bridge serves, in the order of their indices, and a
// count of changes, so that whoever saves them can tell whether anything is new. Logs the
// readings it refuses, and why.
class TotalsBook {
  public:
    explicit TotalsBook(const std::vector<ModuleSettings>& modules,
                        std::uint64_t maxPulsesPerSecond = kDefaultMaxPulsesPerSecond);

    // Takes each counter of `fresh` that is a number, as far as it can be believed.
    void Take(std::size_t module, const FreshReadings& fresh);
    // A clear of `channel` (1 to 8) that the module took.
    void Cleared(std::size_t module, int channel);
    // Totals saved before, for the modules served now, found by name; others are dropped.
    // Returns how many modules were found.
    std::size_t Restore(const std::vector<ModuleTotals>& saved);
    // A reload: the module at index `module` leaves, its totals kept aside under its name until
    // ForgetLeft(), so that a module that starts again takes them back in Join().
    void Leave(std::size_t module);
    void Join(std::size_t module, const std::string& name);
    void ForgetLeft();

    const CounterTotal& Of(std::size_t module, int channel) const;
    // By index; an index no module holds has an empty name.
    const std::vector<ModuleTotals>& All() const { return m_modules; }
    std::uint64_t Changes() const { return m_changes; }

  private:
    using Guards = std::array<CounterGuard, zr715::kChannelCount>;

    void Report(const std::string& module, int channel, Judgement judgement, std::uint64_t reading,
                const CounterTotal& before) const;

    const std::uint64_t m_maxPulsesPerSecond;
    std::vector<ModuleTotals> m_modules;
    std::vector<Guards> m_guards;  // by index, as m_modules
    std::unordered_map<std::string, ModuleTotals> m_left;
    std::uint64_t m_changes = 0;
};

}  // namespace zr715bridge
