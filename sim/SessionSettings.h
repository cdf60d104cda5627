// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "sim/SimulatorOptions.h"

namespace zr715sim {

// What every connection consults while it answers: the password, the line ending, the
// faults and the replies tests put in place. Thread-safe.
class SessionSettings {
  public:
    SessionSettings(std::string password, bool crlf, const Faults& faults);

    bool PasswordMatches(const std::string& line) const { return line == m_password; }
    const char* LineEnding() const { return m_crlf ? "\r\n" : "\n"; }

    Faults CurrentFaults() const;
    void SetFaults(const Faults& faults);
    void SetReply(const std::string& commandLine, const std::string& replyText);
    std::optional<std::string> FindReply(const std::string& commandLine) const;
    // A delay of zero clears the line's delay.
    void SetReplyDelay(const std::string& commandLine, std::chrono::milliseconds delay);
    std::chrono::milliseconds ReplyDelay(const std::string& commandLine) const;  // 0 if none
    void SetUnanswered(const std::string& commandLine);
    bool Unanswered(const std::string& commandLine) const;

  private:
    const std::string m_password;
    const bool m_crlf;
    mutable std::mutex m_mutex;
    Faults m_faults;
    std::map<std::string, std::string> m_replies;
    std::map<std::string, std::chrono::milliseconds> m_replyDelays;
    std::set<std::string> m_unanswered;
};

}  // namespace zr715sim
