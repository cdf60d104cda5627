// SPDX-License-Identifier: MIT
#include "bridge/module/ModuleReadings.h"

namespace zr715bridge {

// Merges a reading into the held entry of its channel field by field, so an empty field never
// erases a known value; a channel outside the range makes at() throw.
bool ModuleReadings::Take(const zr715::ChannelReading& reading) {
    zr715::ChannelReading& held =
        channels.at(static_cast<std::size_t>(reading.channel - zr715::kFirstChannel));
    bool changed = false;
    if (reading.input && reading.input != held.input) {
        held.input = reading.input;
        changed = true;
    }
    if (reading.counter && reading.counter != held.counter) {
        held.counter = reading.counter;
        changed = true;
    }
    return changed;
}

}  // namespace zr715bridge
