// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <random>

namespace zr715bridge {

// Waits between connection attempts: 1 s, doubling up to 60 s. Each wait is drawn from the
// upper fifth below its step, so that modules lost together do not all come back at once.
class ReconnectBackoff {
  public:
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr std::chrono::milliseconds kLongest{60000};

    // The wait before the next attempt; each call moves one step on.
    std::chrono::milliseconds Next(std::mt19937& random);
    // Back to the first step, once a connection has worked.
    void Reset() { m_step = kFirst; }

  private:
    std::chrono::milliseconds m_step = kFirst;
};

}  // namespace zr715bridge
