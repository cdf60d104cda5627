// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <initializer_list>

namespace zr715ctl {

// Catches signals for its lifetime and turns them into events that blocking code can wait on.
// Each of the stop signals asks to stop; the same signal a second time gets the default action
// and ends the process at once. With `hangupReopens`, SIGHUP asks to reopen the output file. The
// handlers only set flags and write a byte to a pipe. One instance at a time; the destructor puts
// the previous handlers back.
class SignalEvents {
  public:
    using Clock = std::chrono::steady_clock;

    SignalEvents(std::initializer_list<int> stopSignals, bool hangupReopens);
    ~SignalEvents();
    SignalEvents(const SignalEvents&) = delete;
    SignalEvents& operator=(const SignalEvents&) = delete;

    // Has bytes to read from the first stop on, and keeps them: the fd to interrupt the device
    // link's waits with.
    int StopFd() const { return m_stopPipe[0]; }
    bool StopRequested() const;
    // The signal that asked to stop; 0 while none has.
    int StopSignal() const;
    // Whether SIGHUP came since the last call.
    bool TakeReopenRequest();
    // Waits until `deadline`, a stop, or a reopen request not yet taken; returns StopRequested().
    bool WaitUntil(Clock::time_point deadline) const;

  private:
    int m_stopPipe[2] = {-1, -1};
    int m_hangupPipe[2] = {-1, -1};
};

// Ends the process as `signal` does by default, after the caller has cleaned up: so a shell sees
// a command stopped by Ctrl+C as stopped, not as failed.
[[noreturn]] void EndBySignal(int signal);

}  // namespace zr715ctl
