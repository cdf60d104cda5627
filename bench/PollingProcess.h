// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/SpawnedProcess.h"

namespace bench {

// A client that polls the module back to back as a process of its own, until SIGTERM, and then
// writes "polls N," to standard error: zr715ctl watch, and the minimal client's poller, measured
// the same way. The password goes in ZR715_PASSWORD.
class PollingProcess {
  public:
    PollingProcess(std::vector<std::string> arguments, const std::string& password);

    // Ends it, and returns the polls it counted; nullopt when it reported none.
    std::optional<long long> Stop();
    // From the start to Stop: the start, connect and login count too.
    std::chrono::steady_clock::duration Ran() const { return m_stopped - m_started; }

  private:
    std::chrono::steady_clock::time_point m_started;
    SpawnedProcess m_process;
    std::chrono::steady_clock::time_point m_stopped;
};

}  // namespace bench
