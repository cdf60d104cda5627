// SPDX-License-Identifier: MIT
#include "bridge/RepeatLimiter.h"

namespace zr715bridge {

// Decides by key whether a line goes out, and adds the count of those held back. With a 60 s
// period, lines at 0, 10, 20 and 65 s give two lines, the second ending "(2 more like it in the
// last 65 s)".
std::optional<std::string> RepeatLimiter::Admit(const std::string& key, std::string line,
                                                Clock::time_point now) {
    const auto [found, first] = m_keys.try_emplace(key, Repeats{now, 0});
    Repeats& repeats = found->second;
    if (first) {
        return line;
    }
    if (now - repeats.lastLogged < m_period) {
        ++repeats.heldBack;
        return std::nullopt;
    }
    if (repeats.heldBack > 0) {
        const auto since =
            std::chrono::duration_cast<std::chrono::seconds>(now - repeats.lastLogged);
        line += " (" + std::to_string(repeats.heldBack) + " more like it in the last " +
                std::to_string(since.count()) + " s)";
    }
    repeats = {now, 0};
    return line;
}

}  // namespace zr715bridge
