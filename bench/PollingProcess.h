// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A client that polls the module back to back as a process of its own, until SIGTERM, and then
// writes "polls N," to standard error: zr715ctl watch, and the minimal client's poller, measured
// the same way. The password goes in ZR715_PASSWORD.
class PollingProcess {
  public:
    PollingProcess(std::vector<std::string> arguments, const std::string& password);
    ~PollingProcess();
    PollingProcess(const PollingProcess&) = delete;
    PollingProcess& operator=(const PollingProcess&) = delete;

    // Ends it, and returns the polls it counted; nullopt when it reported none.
    std::optional<long long> Stop();
    // From the start to Stop: the start, connect and login count too.
    std::chrono::steady_clock::duration Ran() const { return m_stopped - m_started; }

  private:
    pid_t m_pid = -1;
    int m_err = -1;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_stopped;
};

}  // namespace bench
