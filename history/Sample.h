// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace history {

// Wall-clock time: exports are stamped in UTC. The caller gives it, so tests own the clock.
using Time = std::chrono::system_clock::time_point;

// What one reading said of a channel's input. NotRead: the reading did not ask (a counter just
// cleared); Missing: asked, and no reply came, which is a gap, never OFF.
enum class InputState : std::uint8_t { NotRead, Missing, Off, On };
// What it said of the counter: a whole number, or a text that is not one (kept for export, a
// gap for drawing), or nothing.
enum class CounterState : std::uint8_t { NotRead, Missing, Number, Text };

// One channel's reading at one time, as the history gives it back.
struct Sample {
    Time time;
    InputState input = InputState::NotRead;
    CounterState counter = CounterState::NotRead;
    std::int64_t number = 0;  // when counter is Number
    std::string text;         // when counter is Text: as it came; empty once more texts than
                              // the limit have come since (see HistoryLimits)
};

}  // namespace history
