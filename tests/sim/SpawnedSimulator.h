// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimulatorStartLine.h"
#include "tests/support/SpawnedProcess.h"

// Descriptor limits a spawned program starts with.
struct DescriptorLimits {
    rlim_t soft;
    rlim_t hard;
};

// The real zr715-sim on a free 127.0.0.1 port with password "pw" and static inputs, plus
// `arguments`; under `limits` when given (set by prlimit, which then runs the simulator).
class SpawnedSimulator {
  public:
    explicit SpawnedSimulator(const std::vector<std::string>& arguments = {},
                              std::optional<DescriptorLimits> limits = std::nullopt);

    bool Ready() const { return m_listening.has_value(); }
    std::uint16_t Port() const { return m_listening->port; }
    pid_t Pid() const { return m_program.Pid(); }

  private:
    SpawnedProcess m_program;
    std::optional<Listening> m_listening;
};
