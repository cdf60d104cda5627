// SPDX-License-Identifier: MIT
#include "history/ColumnReduction.h"

#include <algorithm>

namespace history {
namespace {

// Reduces a time range of readings to a fixed number of columns, each with its counter extremes,
// input states, gaps and last values. ReduceToColumns finds the first reading in range and hands
// each one to Take, which folds it into the current column. The column only moves forward, so the
// series must be in ascending time.
InputSeen Seen(InputSeen before, InputState input) {
    const InputSeen now = input == InputState::On ? InputSeen::On : InputSeen::Off;
    return before == InputSeen::Nothing || before == now ? now : InputSeen::Changed;
}

void Take(Column& column, const SampleSeries::Record& record) {
    // A reading without an input leaves the earlier one standing, but Missing replaces it.
    if (record.input != InputState::NotRead) {
        column.lastInput = record.input;
    }
    if (record.counter != CounterState::NotRead) {
        column.lastCounter = record.counter;
        // Copied for Missing and Text as well, so read it together with lastCounter.
        column.lastNumber = record.value;
    }
    switch (record.input) {
        case InputState::On:
        case InputState::Off:
            column.input = Seen(column.input, record.input);
            break;
        case InputState::Missing:
            column.inputGap = true;
            break;
        case InputState::NotRead:
            break;
    }
    switch (record.counter) {
        case CounterState::Number:
            // Until hasCounter is set, min and max hold no reading, so the first number replaces
            // them instead of being compared.
            column.min = column.hasCounter ? std::min(column.min, record.value) : record.value;
            column.max = column.hasCounter ? std::max(column.max, record.value) : record.value;
            column.hasCounter = true;
            break;
        case CounterState::Missing:
        case CounterState::Text:
            column.counterGap = true;
            break;
        case CounterState::NotRead:
            break;
    }
}

}  // namespace

// Walks the readings in range once, moving to the next column at its first millisecond: no
// division per reading.
void ReduceToColumns(const SampleSeries& series, Time from, Time to, std::span<Column> columns) {
    // Cleared before the early return, so an empty range leaves empty columns, not old ones.
    std::fill(columns.begin(), columns.end(), Column{});
    const std::int64_t start = SampleSeries::ToMs(from);
    const std::int64_t span = SampleSeries::ToMs(to) - start;
    const auto width = static_cast<std::int64_t>(columns.size());
    if (span <= 0 || width == 0) {
        return;
    }
    // Column c holds the offsets o with c <= o * width / span < c + 1.
    const auto columnStart = [&](std::int64_t c) { return start + (c * span + width - 1) / width; };
    std::int64_t column = 0;
    // Rounded up to the first whole millisecond: a span of 10 over 3 columns starts them at
    // offsets 0, 4 and 7.
    std::int64_t nextStart = columnStart(1);
    const std::int64_t end = start + span;
    for (const std::span<const SampleSeries::Record> run :
         series.RecordsFrom(series.FirstAtOrAfter(start))) {
        for (const SampleSeries::Record& record : run) {
            // `to` itself is excluded. This also keeps the index in bounds, since the start
            // computed for column `width` equals `end`.
            if (record.ms >= end) {
                return;
            }
            // A loop, as a pause in the readings can skip columns, and columns narrower than a
            // millisecond share a start: with span 2 over 4 columns, offset 1 goes straight from
            // column 0 to column 2.
            while (record.ms >= nextStart) {
                ++column;
                nextStart = columnStart(column + 1);
            }
            Take(columns[static_cast<std::size_t>(column)], record);
        }
    }
}

}  // namespace history
