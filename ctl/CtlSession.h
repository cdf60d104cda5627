// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "link/CDeviceLink.h"
#include "link/Operation.h"

namespace zr715ctl {

// One connection to a module at a time, over the device link: connect and log in, run the shared
// operations, and leave with the quit line once logged in. Every wait is bounded by the reply
// limit and ends early once the interrupt fd has bytes to read (a stop signal).
class CtlSession {
  public:
    enum class Start { LoggedIn, CannotConnect, LoginRefused, Interrupted };

    CtlSession(std::chrono::milliseconds replyLimit, int interruptFd);
    void SetTrace(CDeviceLink::TraceFunction trace) { m_link.SetTrace(std::move(trace)); }

    // Resolves `address` (see ResolveAddress), connects and runs the login. Leaves what was open
    // before first. On any outcome but LoggedIn nothing stays open and no quit line was sent.
    Start Begin(const std::string& address, unsigned port, const std::string& password);

    // Runs `operation` to its end, or until interrupted.
    void Run(zr715::Operation& operation) { m_link.Run(operation); }

    bool Lost() const { return m_link.ConnectionLost(); }
    // The link stays open only once the login has been accepted.
    bool LoggedIn() const { return m_link.IsOpen(); }

    // The quit line and the close once logged in on a live connection; else nothing to do.
    void Leave() { m_link.CloseLink(); }

  private:
    CDeviceLink m_link;
};

}  // namespace zr715ctl
