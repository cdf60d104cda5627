// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "history/Sample.h"
#include "history/SampleSeries.h"

namespace history {

// What the input did within one pixel column.
enum class InputSeen : std::uint8_t { Nothing, On, Off, Changed };

// One pixel column's summary of a channel: enough to draw it whatever the number of readings.
struct Column {
    bool hasCounter = false;  // min and max hold the numbers read
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool counterGap = false;  // a counter reading was missing, or not a number
    InputSeen input = InputSeen::Nothing;
    bool inputGap = false;  // an input reading was missing
    // What the column's last reading said, where the line goes on from.
    InputState lastInput = InputState::NotRead;
    CounterState lastCounter = CounterState::NotRead;
    std::int64_t lastNumber = 0;  // when lastCounter is Number
};

// Splits [from, to) into columns.size() equal columns and sums up the readings of `series` in
// each: one binary search, then one pass over the readings in range.
void ReduceToColumns(const SampleSeries& series, Time from, Time to, std::span<Column> columns);

}  // namespace history
