// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>

#include "platform/net/WakeChannel.h"

namespace zr715ctl {

// Catches the requests to stop for its lifetime and turns them into a wake-up that blocking code
// can wait on: SIGINT and SIGTERM on POSIX systems; Ctrl+C, Ctrl+Break and the console closing on
// Windows. The first asks to stop; the same signal a second time, or a second Ctrl+C, ends the
// process at once, as it would by default. One instance at a time; the destructor puts back what
// was there before. One implementation per system, in the folder named for it.
class SignalEvents {
  public:
    using Clock = std::chrono::steady_clock;

    // What SIGHUP (the terminal gone, a service manager's reload) means while this instance
    // lives. Windows has no hang-up: closing the console is a stop there.
    enum class Hangup { Default, Stops, Reopens };

    explicit SignalEvents(Hangup hangup = Hangup::Default);
    ~SignalEvents();
    SignalEvents(const SignalEvents&) = delete;
    SignalEvents& operator=(const SignalEvents&) = delete;

    // Readable from the first stop on, and stays so: the interrupt for the device link's waits.
    platform::SocketHandle StopHandle() const { return m_stop.WaitHandle(); }
    bool StopRequested() const;
    // Whether a reopen was asked for (Hangup::Reopens) since the last call.
    bool TakeReopenRequest();
    // Waits until `deadline`, a stop, or a reopen request not yet taken; returns StopRequested().
    bool WaitUntil(Clock::time_point deadline) const;
    // Ends the process as the stop request does by default, once the caller has cleaned up: by
    // the signal on POSIX systems, with STATUS_CONTROL_C_EXIT on Windows. So a shell or a script
    // sees a command stopped by Ctrl+C as stopped, not as failed.
    [[noreturn]] void EndAsStopped() const;

  private:
    platform::WakeChannel m_stop;
    std::unique_ptr<platform::WakeChannel> m_reopen;  // with Hangup::Reopens only
};

}  // namespace zr715ctl
