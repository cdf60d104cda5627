// SPDX-License-Identifier: MIT
#include "link/CDeviceLink.h"

#include <cstdint>
#include <cstring>
#include <variant>

#include "link/ReplyBuffer.h"

namespace {

using Clock = zr715::Session::Clock;

}  // namespace

// Turns a session's events into blocking calls: an operation is pushed, and the driver runs until
// its end comes out as an event. SendCommand and ReadReply split one exchange between them, with
// m_replyOwed set from the one to the other. Opening, closing or dropping the link resets that
// flag and the count of unclaimed operations.
CDeviceLink::CDeviceLink(std::chrono::milliseconds replyLimit, zr715::ReplyCheck check)
    : m_session({replyLimit, check, false}) {}

bool CDeviceLink::OpenLink(const std::string& address, unsigned port) {
    m_replyOwed = false;
    m_unclaimed = 0;
    // Port 70000 becomes 4464.
    m_driver.Connect(address, static_cast<std::uint16_t>(port & 0xFFFFu));
    // Leftover events are thrown away; with m_unclaimed back at 0, an old operation's end would
    // pass for the next one's.
    while (m_session.TakeEvent()) {
    }
    return IsOpen();
}

bool CDeviceLink::LogIn(const std::string& password) {
    if (!IsOpen()) {
        return false;
    }
    zr715::Operation login = zr715::Operation::LogIn(password);
    Run(login);
    return login.Done() && login.Login() == zr715::LoginOutcome::Accepted;
}

void CDeviceLink::SendCommand(zr715::Command command, int channel) {
    if (m_replyOwed) {
        // Collects the reply nobody read, which overwrites g_szReply; otherwise the next ReadReply
        // would get the older line's answer.
        ReadReply();
    }
    if (!IsOpen()) {
        return;
    }
    std::string line = zr715::FormatCommand(command, channel);
    line.pop_back();  // SendLine puts the LF back
    m_session.Push(zr715::Operation::SendLine(line), Clock::now());
    m_replyOwed = true;
    // Stops once the line is out and takes no event, so the operation's end is left for ReadReply.
    m_driver.RunUntil([this] { return m_session.AwaitingReply() || m_session.Lost(); });
}

const char* CDeviceLink::ReadReply() {
    zr715::Reply reply;
    if (IsOpen()) {
        if (!m_replyOwed) {
            // After SendCommand the operation is in the session already; only a read without a
            // command pushes one.
            m_session.Push(zr715::Operation::AwaitLine(), Clock::now());
        }
        m_replyOwed = false;
        if (const std::optional<zr715::Operation> ended = NextEnded()) {
            reply = ended->CommandReply();
        }
    }
    // Part of a line is not a reply: "12" cut off by the limit gives the empty text and length 0.
    const std::string_view text = reply.Arrived() ? std::string_view(reply.text) : "";
    g_nReplyLen = static_cast<std::int32_t>(text.size());
    std::memcpy(g_szReply, text.data(), text.size());
    g_szReply[g_nReplyLen] = '\0';
    return g_szReply;
}

void CDeviceLink::Run(zr715::Operation& operation) {
    if (m_replyOwed) {
        ReadReply();
    }
    // Checked after the owed reply is collected, since an interrupt may come during that wait.
    if (!IsOpen() || Interrupted()) {
        return;
    }
    m_session.Push(operation, Clock::now());
    if (std::optional<zr715::Operation> ended = NextEnded()) {
        operation = std::move(*ended);
    }
}

void CDeviceLink::CloseLink() {
    m_session.Leave(Clock::now());
    m_driver.RunUntil([this] { return m_session.Closed(); });
    m_replyOwed = false;
    m_unclaimed = 0;
}

void CDeviceLink::DropLink() {
    m_session.Drop();
    m_driver.Update();
    m_replyOwed = false;
    m_unclaimed = 0;
}

// The operation that ends next. One given up on (by an interrupt) ends later all the same; its
// end is passed over, so that every caller gets its own.
std::optional<zr715::Operation> CDeviceLink::NextEnded() {
    std::optional<zr715::Operation> ended;
    m_driver.RunUntil([this, &ended] {
        // Stops at the first end it can claim and leaves later events queued. After one
        // interrupted Run m_unclaimed is 1: the next Run passes over the first end, which brings
        // it to 0, and takes the second.
        while (!ended) {
            std::optional<zr715::SessionEvent> event = m_session.TakeEvent();
            if (!event) {
                return false;
            }
            if (auto* operationEnded = std::get_if<zr715::OperationEnded>(&*event)) {
                if (m_unclaimed > 0) {
                    --m_unclaimed;
                } else {
                    ended = std::move(operationEnded->operation);
                }
            }
        }
        return true;
    });
    if (!ended) {
        ++m_unclaimed;
    }
    return ended;
}
