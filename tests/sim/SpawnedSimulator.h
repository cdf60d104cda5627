// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/SpawnedProcess.h"

// Where a started zr715-sim listens, from its start line, and the password it made up when it
// was given none (it prints no other).
struct Listening {
    std::uint16_t port = 0;
    std::optional<std::string> password;
};

// Reads the start line of a zr715-sim listening on 127.0.0.1; fails the test when it is missing.
std::optional<Listening> ReadStartLine(SpawnedProcess& program);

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
