#pragma once

#include <chrono>

namespace zr715ctl {

// Catches SIGINT and SIGTERM for its lifetime so that a loop can end cleanly between exchanges.
// The handler only sets a flag and writes a byte to a pipe; a second signal gets the default
// action and ends the process at once. One instance at a time.
class StopSignal {
  public:
    StopSignal();
    ~StopSignal();  // restores the previous handlers
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool Requested() const;
    // Waits until `timeout` has passed or a stop is requested; returns Requested().
    bool WaitFor(std::chrono::milliseconds timeout) const;

  private:
    int m_pipe[2] = {-1, -1};
};

}  // namespace zr715ctl
