// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "link/CDeviceLink.h"
#include "link/Operation.h"

namespace zr715ctl {

// One connection to a module at a time, over the device link with the replies' shapes checked:
// connect and log in, run the shared operations, and say goodbye. Every wait is bounded by the
// reply limit and ends early once the interrupt fd has bytes to read (a stop signal).
class Connection {
  public:
    enum class Start { LoggedIn, CannotConnect, LoginRefused, NoLoginAnswer, Interrupted };

    Connection(std::chrono::milliseconds replyLimit, platform::SocketHandle interrupt);
    void SetTrace(zr715::Session::TraceFunction trace) { m_link.SetTrace(std::move(trace)); }

    // Resolves `address` (see zr715::ResolveAddress), connects and runs the login, after the
    // goodbye to what was open before. On any outcome but LoggedIn nothing stays open and no quit
    // line was sent.
    Start Open(const std::string& address, unsigned port, const std::string& password);
    // The module's answer to the password, as it came: what a refusal quotes.
    const std::string& LoginAnswer() const { return m_loginAnswer; }

    // Runs `operation` to its end, or until interrupted.
    void Run(zr715::Operation& operation) { m_link.Run(operation); }

    bool Lost() const { return m_link.ConnectionLost(); }
    // What the loss of the connection is put down to, for the user.
    std::string LossReason() const;
    // The link stays open only once the login has been accepted.
    bool LoggedIn() const { return m_link.IsOpen(); }
    std::uint64_t StrayLines() const { return m_link.StrayLines(); }

    // The quit line once logged in on a live connection, then the close.
    void Close() { m_link.CloseLink(); }

  private:
    std::chrono::milliseconds m_replyLimit;
    CDeviceLink m_link;
    std::string m_loginAnswer;
};

}  // namespace zr715ctl
