// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace zr715bridge {

// Thins out log lines that repeat: the first line of each key goes out, then at most one per
// `period`; the lines held back in between are counted, and the count goes out with the next
// line of that key. Keys are a subject and a cause ("module press-3: cannot connect"), so there
// are never more of them than subjects times causes.
class RepeatLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RepeatLimiter(std::chrono::seconds period) : m_period(period) {}

    // The line to log for one more event of `key` at `now`; nullopt when it is held back.
    std::optional<std::string> Admit(const std::string& key, std::string line,
                                     Clock::time_point now);

  private:
    struct Repeats {
        Clock::time_point lastLogged;
        std::uint64_t heldBack = 0;
    };

    const std::chrono::seconds m_period;
    std::unordered_map<std::string, Repeats> m_keys;
};

}  // namespace zr715bridge
