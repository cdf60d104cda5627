// SPDX-License-Identifier: MIT
#include "history/CsvExport.h"

#include "text/CsvField.h"
#include "text/Timestamp.h"

namespace history {
namespace {

// Turns readings into CSV rows and walks a whole history in time order. CsvRow builds one row from
// the sample's time, the channel, its name and the two fields made by InputField and CounterField.
// ForEachCsvRow picks the next reading among the channels, formats it with CsvRow and hands it to
// the callback, which can end the walk.
std::string InputField(InputState input) {
    switch (input) {
        case InputState::On:
            return "1";
        case InputState::Off:
            return "0";
        case InputState::NotRead:
        case InputState::Missing:
            break;
    }
    return {};
}

// A state without a value gives an empty field, so a cleared counter's row ends ",,0" while a
// missing counter leaves nothing after the last comma.
std::string CounterField(const Sample& sample) {
    switch (sample.counter) {
        case CounterState::Number:
            return std::to_string(sample.number);
        case CounterState::Text:
            return zr715::CsvField(sample.text);
        case CounterState::NotRead:
        case CounterState::Missing:
            break;
    }
    return {};
}

}  // namespace

std::string CsvRow(int channel, const Sample& sample, const ChannelNames& names) {
    std::string row = zr715::IsoUtcTimestamp(sample.time);
    row += ',';
    row += std::to_string(channel);
    row += ',';
    // Other channel numbers would index outside names; the field then stays empty but keeps its
    // comma, so the columns stay aligned.
    if (channel >= 1 && channel <= kChannels) {
        row += zr715::CsvField(names[static_cast<std::size_t>(channel - 1)]);
    }
    row += ',';
    row += InputField(sample.input);
    row += ',';
    row += CounterField(sample);
    row += '\n';
    return row;
}

// A merge of the eight series, each already in time order.
void ForEachCsvRow(const ChannelHistory& history, const ChannelNames& names,
                   const std::function<bool(const std::string& row)>& row) {
    std::array<std::size_t, kChannels> next{};
    const auto nextTime = [&](int channel) {
        return history.Series(channel).RecordAt(next[static_cast<std::size_t>(channel - 1)]).ms;
    };
    for (;;) {
        int earliest = 0;
        for (int channel = 1; channel <= kChannels; ++channel) {
            // The size check comes first because nextTime may only read a record that exists. The
            // strict comparison leaves a tie with the lower channel: 2 and 5 at the same time give
            // 2, then 5.
            if (next[static_cast<std::size_t>(channel - 1)] < history.Series(channel).Size() &&
                (earliest == 0 || nextTime(channel) < nextTime(earliest))) {
                earliest = channel;
            }
        }
        if (earliest == 0) {
            return;
        }
        std::size_t& index = next[static_cast<std::size_t>(earliest - 1)];
        if (!row(CsvRow(earliest, history.Series(earliest).At(index++), names))) {
            return;
        }
    }
}

}  // namespace history
