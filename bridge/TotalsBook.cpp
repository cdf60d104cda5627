// SPDX-License-Identifier: MIT
#include "bridge/TotalsBook.h"

#include <unordered_map>

namespace zr715bridge {
namespace {

// Keeps counter totals by module index and channel, and counts changes so that a saver can tell
// whether anything is new. Readings enter through Take, and saved totals through Restore. In a
// reload, Leave sets a module's totals aside by name, Join takes them back, and ForgetLeft drops
// those nobody claimed.
std::size_t Slot(int channel) {
    return static_cast<std::size_t>(channel - zr715::kFirstChannel);
}

}  // namespace

TotalsBook::TotalsBook(const std::vector<ModuleSettings>& modules) {
    for (const ModuleSettings& module : modules) {
        m_modules.push_back({module.name, {}});
    }
}

void TotalsBook::Take(std::size_t module, const ModuleReadings& readings) {
    for (const zr715::ChannelReading& reading : readings.channels) {
        if (reading.counter && reading.counter->value &&
            m_modules[module].channels[Slot(reading.channel)].Take(*reading.counter->value)) {
            ++m_changes;
        }
    }
}

void TotalsBook::Cleared(std::size_t module, int channel) {
    // at() throws for a channel outside 1 to 8: channel 0 wraps to a huge slot.
    if (m_modules[module].channels.at(Slot(channel)).Cleared()) {
        ++m_changes;
    }
}

std::size_t TotalsBook::Restore(const std::vector<ModuleTotals>& saved) {
    std::unordered_map<std::string, ModuleTotals*> served;
    for (ModuleTotals& totals : m_modules) {
        // These pointers hold because m_modules is not resized here.
        served.emplace(totals.module, &totals);
    }
    std::size_t found = 0;
    for (const ModuleTotals& totals : saved) {
        if (const auto at = served.find(totals.module); at != served.end()) {
            // m_changes stays as it is, since these totals came from what was saved.
            at->second->channels = totals.channels;
            ++found;
        }
    }
    return found;
}

void TotalsBook::Leave(std::size_t module) {
    ModuleTotals& leaving = m_modules[module];
    m_left[leaving.module] = leaving;
    // The slot is emptied, not erased, so that other modules keep their indices.
    leaving = {};
    ++m_changes;
}

void TotalsBook::Join(std::size_t module, const std::string& name) {
    if (module >= m_modules.size()) {
        m_modules.resize(module + 1);
    }
    const auto left = m_left.find(name);
    if (left != m_left.end()) {
        m_modules[module] = left->second;
        m_left.erase(left);
    } else {
        m_modules[module] = {name, {}};
    }
    ++m_changes;
}

void TotalsBook::ForgetLeft() {
    m_left.clear();
}

const CounterTotal& TotalsBook::Of(std::size_t module, int channel) const {
    return m_modules[module].channels.at(Slot(channel));
}

}  // namespace zr715bridge
