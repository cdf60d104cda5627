// SPDX-License-Identifier: MIT
#include "bridge/totals/TotalsBook.h"

#include <algorithm>
#include <unordered_map>

#include "bridge/Log.h"

namespace zr715bridge {
namespace {

// Keeps pulse totals for the modules served and, apart from them, for modules not served now.
// Totals and guards share one module index, and each reading that has a value goes through its
// channel's guard, which decides what the total takes. Restore, Leave and Join move totals between
// the slots and the set kept aside, by module name, and give a slot fresh guards whenever its
// totals are replaced. Kept returns both sets in the form Restore accepts.
std::size_t Slot(int channel) {
    return static_cast<std::size_t>(channel - zr715::kFirstChannel);
}

}  // namespace

TotalsBook::TotalsBook(const std::vector<ModuleSettings>& modules, std::uint64_t maxPulsesPerSecond)
    : m_maxPulsesPerSecond(maxPulsesPerSecond), m_guards(modules.size()) {
    for (const ModuleSettings& module : modules) {
        m_modules.push_back({module.name, {}});
    }
}

void TotalsBook::Take(std::size_t module, const FreshReadings& fresh) {
    for (const zr715::ChannelReading& reading : fresh.channels) {
        if (!reading.counter || !reading.counter->value) {
            continue;
        }
        // A channel below the first becomes a huge index in Slot, so at throws for it too, before
        // the unchecked guard lookup.
        CounterTotal& total = m_modules[module].channels.at(Slot(reading.channel));
        // Shows afterwards whether the total moved: 500 at reading 100 that takes 130 becomes 530,
        // a change, while a refused reading leaves it equal.
        const CounterTotal before = total;
        const Judgement judgement = m_guards[module][Slot(reading.channel)].Take(
            total, {*reading.counter->value, fresh.connection, fresh.time}, m_maxPulsesPerSecond);
        if (total != before) {
            ++m_changes;
        }
        Report(m_modules[module].module, reading.channel, judgement, *reading.counter->value,
               before);
    }
}

// The count stays and only the last reading becomes 0, so a plausible 20 after it turns 500 into
// 520.
void TotalsBook::Cleared(std::size_t module, int channel) {
    if (m_guards[module].at(Slot(channel)).Cleared(m_modules[module].channels.at(Slot(channel)))) {
        ++m_changes;
    }
}

std::size_t TotalsBook::Restore(const std::vector<ModuleTotals>& saved) {
    std::unordered_map<std::string, std::size_t> served;
    for (std::size_t index = 0; index < m_modules.size(); ++index) {
        served.emplace(m_modules[index].module, index);
    }
    std::size_t found = 0;
    for (const ModuleTotals& totals : saved) {
        if (const auto at = served.find(totals.module); at != served.end()) {
            m_modules[at->second].channels = totals.channels;
            // Without a time for the restored reading, growth passes unjudged: after a saved 1000,
            // a first 5000 adds 4000. A lower first reading counts as a restart.
            m_guards[at->second] = {};
            ++found;
        } else {
            KeepAside(totals);
        }
    }
    return found;
}

void TotalsBook::Leave(std::size_t module) {
    KeepAside(std::move(m_modules[module]));
    // The slot stays, with an empty name, so other modules keep their indexes and Kept passes it
    // over.
    m_modules[module] = {};
    m_guards[module] = {};
    ++m_changes;
}

void TotalsBook::Join(std::size_t module, const std::string& name) {
    if (module >= m_modules.size()) {
        // Both vectors grow together, since one index serves both.
        m_modules.resize(module + 1);
        m_guards.resize(module + 1);
    }
    const auto aside =
        std::find_if(m_aside.begin(), m_aside.end(),
                     [&name](const ModuleTotals& kept) { return kept.module == name; });
    if (aside != m_aside.end()) {
        m_modules[module] = std::move(*aside);
        m_aside.erase(aside);
    } else {
        // With no last reading, the first is counted whole: 70 makes the total 70.
        m_modules[module] = {name, {}};
    }
    m_guards[module] = {};
    ++m_changes;
}

const CounterTotal& TotalsBook::Of(std::size_t module, int channel) const {
    return m_modules[module].channels.at(Slot(channel));
}

std::vector<ModuleTotals> TotalsBook::Kept() const {
    // Entries kept aside go first, in order, so after a Restore the oldest are still at the front.
    std::vector<ModuleTotals> kept = m_aside;
    for (const ModuleTotals& module : m_modules) {
        if (!module.module.empty()) {
            kept.push_back(module);
        }
    }
    return kept;
}

void TotalsBook::KeepAside(ModuleTotals totals) {
    // Makes room before adding; the entry at the front has been aside longest, and the message
    // names it before it is erased.
    if (m_aside.size() >= kKeptAsideLimit) {
        LogRepeating("totals kept aside",
                     "counter totals of module " + m_aside.front().module + " dropped: more than " +
                         std::to_string(kKeptAsideLimit) + " modules not served now are kept");
        m_aside.erase(m_aside.begin());
    }
    m_aside.push_back(std::move(totals));
}

// Each refusal, confirmation and outlier taken back, naming the channel, the reading and why;
// thinned out per module, channel and kind.
void TotalsBook::Report(const std::string& module, int channel, Judgement judgement,
                        std::uint64_t reading, const CounterTotal& before) const {
    const std::string counter = "counter " + std::to_string(channel);
    // For TakenBack this is the outlier itself, as the copy was made before the guard ran.
    const std::string last = std::to_string(before.last.value_or(0));
    const std::string agreeing = std::to_string(CounterGuard::kConfirmations);
    switch (judgement) {
        case Judgement::Lower:
            LogModuleEvent(module, counter + " reading not taken",
                           std::to_string(reading) + " after " + last +
                               " went down without a clear; a restart once " + agreeing +
                               " more readings agree with it");
            break;
        case Judgement::Jumped:
            LogModuleEvent(module, counter + " reading not taken",
                           std::to_string(reading) + " after " + last +
                               " is more than max_pulses_per_s allows; counted on from once " +
                               agreeing + " more readings agree with it");
            break;
        case Judgement::Confirmed:
            LogModuleEvent(module, counter + " reading confirmed",
                           std::to_string(reading) + " agrees with the readings not taken before " +
                               "it; counted on from there");
            break;
        case Judgement::TakenBack:
            LogModuleEvent(module, counter + " reading taken back",
                           last + " was an outlier: " + std::to_string(reading) +
                               " goes on from the reading before it");
            break;
        // Same, Grew, Wrapped and Restarted are not logged.
        default:
            break;
    }
}

}  // namespace zr715bridge
