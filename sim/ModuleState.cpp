// SPDX-License-Identifier: MIT
#include "sim/ModuleState.h"

namespace zr715sim {

namespace {
// Keeps three per-channel arrays behind one mutex; the public calls taking a channel check it
// before IndexOf turns 1..8 into 0..7. SetInput and DemoTick both change inputs through
// SetInputLocked, so pulses are counted the same way for either.
std::size_t IndexOf(int channel) {
    return static_cast<std::size_t>(channel - kFirstChannel);
}
}  // namespace

bool ModuleState::Input(int channel) const {
    if (!ValidChannel(channel)) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    return m_inputs[IndexOf(channel)];
}

void ModuleState::SetInput(int channel, bool on) {
    if (!ValidChannel(channel)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    SetInputLocked(IndexOf(channel), on);
}

std::uint32_t ModuleState::Counter(int channel) const {
    if (!ValidChannel(channel)) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    return m_counters[IndexOf(channel)];
}

void ModuleState::SetCounter(int channel, std::uint32_t value) {
    if (!ValidChannel(channel)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_counters[IndexOf(channel)] = value;
}

bool ModuleState::Output(int channel) const {
    if (!ValidChannel(channel)) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    return m_outputs[IndexOf(channel)];
}

void ModuleState::SetOutput(int channel, bool on) {
    if (!ValidChannel(channel)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_outputs[IndexOf(channel)] = on;
}

void ModuleState::DemoTick(std::int64_t tick) {
    std::lock_guard lock(m_mutex);
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
        // Tick 6 toggles inputs 1, 2, 3 and 6; input 8 first changes at tick 8.
        if (tick % channel == 0) {
            const std::size_t index = IndexOf(channel);
            SetInputLocked(index, !m_inputs[index]);
        }
    }
}

// The caller must hold m_mutex: it is not recursive, so locking here again would hang DemoTick and
// SetInput.
void ModuleState::SetInputLocked(std::size_t index, bool on) {
    // Setting an input that is already on counts nothing. The unsigned counter wraps to 0 after
    // its largest value.
    if (on && !m_inputs[index]) {
        ++m_counters[index];
    }
    m_inputs[index] = on;
}

}  // namespace zr715sim
