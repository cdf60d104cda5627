// SPDX-License-Identifier: MIT
#include "ctl/Connection.h"

#include <optional>

#include "link/ModuleAddress.h"

namespace zr715ctl {

// Takes a connection through address lookup, link and login, and turns the stage where that ended
// into a Start value. The link does the sending and waiting; this class keeps the login answer for
// the error message and words the reason for a loss.
Connection::Connection(std::chrono::milliseconds replyLimit, platform::SocketHandle interrupt)
    : m_replyLimit(replyLimit), m_link(replyLimit, zr715::ReplyCheck::Shape) {
    m_link.SetInterrupt(interrupt);
}

Connection::Start Connection::Open(const std::string& address, unsigned port,
                                   const std::string& password) {
    Close();
    m_loginAnswer.clear();
    const std::optional<std::string> dotted = zr715::ResolveAddress(address);
    if (!dotted || !m_link.OpenLink(*dotted, port)) {
        return m_link.Interrupted() ? Start::Interrupted : Start::CannotConnect;
    }
    zr715::Operation login = zr715::Operation::LogIn(password);
    m_link.Run(login);
    const zr715::LoginOutcome outcome = login.Login();
    if (login.Done() && outcome == zr715::LoginOutcome::Accepted) {
        return Start::LoggedIn;
    }
    // Dropped rather than closed, as no quit line is due before the login is accepted.
    m_link.DropLink();
    // Tested ahead of the answer, so a login cut short by a stop does not pass for a refusal or a
    // silent module.
    if (!login.Done() || m_link.Interrupted()) {
        return Start::Interrupted;
    }
    m_loginAnswer = login.LoginAnswer().text;
    return outcome == zr715::LoginOutcome::Refused ? Start::LoginRefused : Start::NoLoginAnswer;
}

std::string Connection::LossReason() const {
    if (!m_link.NeverFellSilent()) {
        return "connection lost";
    }
    return "connection lost: the module never fell silent for " +
           std::to_string(m_replyLimit.count()) + " ms within " +
           std::to_string((zr715::kQuietLimitsBeforeUnusable * m_replyLimit).count()) +
           " ms after a reply went missing";
}

}  // namespace zr715ctl
