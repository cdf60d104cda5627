// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/BridgeConfig.h"
#include "bridge/CounterTotal.h"
#include "bridge/ModuleReadings.h"

namespace zr715bridge {

// One module's counter totals, channel 1 first.
struct ModuleTotals {
    std::string module;
    std::array<CounterTotal, zr715::kChannelCount> channels{};

    bool operator==(const ModuleTotals&) const = default;
};

// The counter totals of every module the bridge serves, in the order of their indices, and a
// count of changes, so that whoever saves them can tell whether anything is new.
class TotalsBook {
  public:
    explicit TotalsBook(const std::vector<ModuleSettings>& modules);

    // Takes each counter of `readings` that is a number.
    void Take(std::size_t module, const ModuleReadings& readings);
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
    std::vector<ModuleTotals> m_modules;
    std::unordered_map<std::string, ModuleTotals> m_left;
    std::uint64_t m_changes = 0;
};

}  // namespace zr715bridge
