// SPDX-License-Identifier: MIT
#include "sim/SessionSettings.h"

#include <utility>

namespace zr715sim {

// Holds the answers' settings for callers on several threads. The password and line ending are
// const and read without a lock; the rest changes under one mutex. Lookups return copies, so no
// caller keeps a reference into a map that another thread may alter.
SessionSettings::SessionSettings(std::string password, bool crlf, const Faults& faults)
    : m_password(std::move(password)), m_crlf(crlf), m_faults(faults) {}

Faults SessionSettings::CurrentFaults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void SessionSettings::SetFaults(const Faults& faults) {
    std::lock_guard lock(m_mutex);
    m_faults = faults;
}

void SessionSettings::SetReply(const std::string& commandLine, const std::string& replyText) {
    std::lock_guard lock(m_mutex);
    // A second call for the same line replaces the first text.
    m_replies[commandLine] = replyText;
}

std::optional<std::string> SessionSettings::FindReply(const std::string& commandLine) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_replies.find(commandLine);
    if (found == m_replies.end()) {
        // nullopt means no reply was set, which differs from a reply set to an empty text.
        return std::nullopt;
    }
    return found->second;
}

void SessionSettings::SetReplyDelay(const std::string& commandLine,
                                    std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    // Negative delays clear the entry too, so the delays kept in the map are all above zero.
    if (delay <= std::chrono::milliseconds::zero()) {
        m_replyDelays.erase(commandLine);
    } else {
        m_replyDelays[commandLine] = delay;
    }
}

// Looks up with find, since operator[] would add an entry and is not available on a const map.
std::chrono::milliseconds SessionSettings::ReplyDelay(const std::string& commandLine) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_replyDelays.find(commandLine);
    return found == m_replyDelays.end() ? std::chrono::milliseconds::zero() : found->second;
}

void SessionSettings::SetUnanswered(const std::string& commandLine) {
    std::lock_guard lock(m_mutex);
    // Marking a line twice changes nothing, and the mark stays for the life of the object.
    m_unanswered.insert(commandLine);
}

bool SessionSettings::Unanswered(const std::string& commandLine) const {
    std::lock_guard lock(m_mutex);
    return m_unanswered.contains(commandLine);
}

}  // namespace zr715sim
