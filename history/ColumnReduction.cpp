// SPDX-License-Identifier: MIT
#include "history/ColumnReduction.h"

#include <algorithm>

namespace history {
namespace {

InputSeen Seen(InputSeen before, InputState input) {
    const InputSeen now = input == InputState::On ? InputSeen::On : InputSeen::Off;
    return before == InputSeen::Nothing || before == now ? now : InputSeen::Changed;
}

void Take(Column& column, const SampleSeries::Record& record) {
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

void ReduceToColumns(const SampleSeries& series, Time from, Time to, std::span<Column> columns) {
    std::fill(columns.begin(), columns.end(), Column{});
    const std::int64_t start = SampleSeries::ToMs(from);
    const std::int64_t span = SampleSeries::ToMs(to) - start;
    const auto width = static_cast<std::int64_t>(columns.size());
    if (span <= 0 || width == 0) {
        return;
    }
    for (std::size_t i = series.FirstAtOrAfter(start); i < series.Size(); ++i) {
        const SampleSeries::Record& record = series.RecordAt(i);
        const std::int64_t offset = record.ms - start;
        if (offset >= span) {
            break;
        }
        Take(columns[static_cast<std::size_t>(offset * width / span)], record);
    }
}

}  // namespace history
