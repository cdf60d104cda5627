// SPDX-License-Identifier: MIT
#include "bridge/Log.h"

#include <iostream>
#include <string>

#include "bridge/RepeatLimiter.h"

namespace zr715bridge {

// Writes prefixed lines to standard error, flushing each one, and thins out repeats through one
// limiter shared by all keys.
void Log(std::string_view line) {
    std::cerr << "zr715-bridge: " << line << '\n' << std::flush;
}

void LogRepeating(std::string_view key, std::string_view line) {
    // The bridge logs from its one thread only.
    static RepeatLimiter limiter(kRepeatPeriod);
    // The limiter's own text is logged, not the line passed in.
    if (const std::optional<std::string> admitted =
            limiter.Admit(std::string(key), std::string(line), RepeatLimiter::Clock::now())) {
        Log(*admitted);
    }
}

void LogModuleEvent(std::string_view module, std::string_view cause, std::string_view detail) {
    // The detail stays out of the key, so a changing detail does not get round the limit.
    const std::string key = "module " + std::string(module) + ": " + std::string(cause);
    LogRepeating(key, detail.empty() ? key : key + "; " + std::string(detail));
}

}  // namespace zr715bridge
