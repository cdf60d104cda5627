// SPDX-License-Identifier: MIT
#include "ctl/CtlSession.h"

#include <optional>

#include "link/ModuleAddress.h"

namespace zr715ctl {

// Opens a link in stages, lookup, connect and login, and reports where that ended. Whatever was
// open is left first.
CtlSession::CtlSession(std::chrono::milliseconds replyLimit, int interruptFd) : m_link(replyLimit) {
    m_link.SetInterrupt(interruptFd);
}

CtlSession::Start CtlSession::Begin(const std::string& address, unsigned port,
                                    const std::string& password) {
    Leave();
    const std::optional<std::string> dotted = zr715::ResolveAddress(address);
    if (!dotted || !m_link.OpenLink(*dotted, port)) {
        return m_link.Interrupted() ? Start::Interrupted : Start::CannotConnect;
    }
    // Any failed login counts as refused, a missing answer included, unless the link was
    // interrupted.
    if (!m_link.LogIn(password)) {
        m_link.DropLink();
        return m_link.Interrupted() ? Start::Interrupted : Start::LoginRefused;
    }
    return Start::LoggedIn;
}

}  // namespace zr715ctl
