// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "sim/SimulatorConstants.h"

namespace zr715sim {

// Inputs, pulse counters and outputs of the module. Thread-safe; channels are 1..8 and any
// other channel is ignored (reads give off / 0).
class ModuleState {
  public:
    bool Input(int channel) const;
    // A rising edge (off -> on) adds one to the channel's counter.
    void SetInput(int channel, bool on);
    std::uint32_t Counter(int channel) const;
    void SetCounter(int channel, std::uint32_t value);
    bool Output(int channel) const;
    void SetOutput(int channel, bool on);
    // Demo step `tick` (1, 2, ...): input n toggles on every tick that n divides.
    void DemoTick(std::int64_t tick);

    static bool ValidChannel(int channel) {
        return channel >= kFirstChannel && channel <= kLastChannel;
    }

  private:
    void SetInputLocked(std::size_t index, bool on);

    mutable std::mutex m_mutex;
    std::array<bool, kChannelCount> m_inputs{};
    std::array<std::uint32_t, kChannelCount> m_counters{};
    std::array<bool, kChannelCount> m_outputs{};
};

}  // namespace zr715sim
