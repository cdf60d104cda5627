// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace bench {

// zr715ctl watch --interval 0 against 127.0.0.1:`port`, run as its own process and logging to
// `output` as it would unattended. Ended with SIGTERM by Stop, or when this ends.
class WatchProcess {
  public:
    WatchProcess(std::uint16_t port, const std::string& password, const std::string& output);
    ~WatchProcess();
    WatchProcess(const WatchProcess&) = delete;
    WatchProcess& operator=(const WatchProcess&) = delete;

    // Ends it, and returns the polls its statistics count; nullopt when it wrote none.
    std::optional<long long> Stop();
    // From the start to Stop.
    std::chrono::steady_clock::duration Ran() const { return m_stopped - m_started; }

  private:
    pid_t m_pid = -1;
    int m_err = -1;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_stopped;
};

}  // namespace bench
