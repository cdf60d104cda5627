// SPDX-License-Identifier: MIT
#include "ctl/ReadingFormat.h"

#include <array>
#include <iomanip>
#include <sstream>

#include "cli/ReadingJson.h"
#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"
#include "text/CsvField.h"
#include "text/TerminalText.h"

namespace zr715ctl {
namespace {

using zr715::ChannelReading;
using zr715::CsvField;
using zr715::Json;

constexpr std::string_view kUnknownInTable = "-";
// Each width is the heading plus two blanks: CHANNEL has 7 letters, hence 9, and INPUT has 5,
// hence 7.
constexpr int kChannelColumnWidth = 9;
constexpr int kInputColumnWidth = 7;

std::string_view StatusWord(LinkStatus status) {
    return status == LinkStatus::Online ? "online" : "offline";
}

// The input has three states, so presence is tested before the value: an empty optional is
// unknown, not off.
std::string InputWord(const ChannelReading& reading) {
    if (!reading.input) {
        return std::string(kUnknownInTable);
    }
    return *reading.input ? zr715::kInputOnWord : zr715::kInputOffWord;
}

// The counter is the module's own text, so it is escaped before it can reach a terminal; CsvRecord
// passes it through CsvField instead.
std::string CounterForTerminal(const ChannelReading& reading) {
    return reading.counter ? zr715::TerminalText(reading.counter->text)
                           : std::string(kUnknownInTable);
}

// The closing LF marks the end of a record for ResultOutput, which counts and cuts back by it.
std::string JsonLine(const Json& object) {
    return zr715::JsonText(object) + '\n';
}

std::string JsonRecord(std::string_view time, LinkStatus status, const ChannelReading& reading) {
    Json record = {{"time", time}, {"status", StatusWord(status)}};
    zr715::AddReadingFields(record, reading);
    return JsonLine(record);
}

// The commas are written even around missing values, so the columns keep their places: channel 3
// on with counter 42 gives "<time>,online,3,1,42", and with both unknown "<time>,offline,3,,".
std::string CsvRecord(std::string_view time, LinkStatus status, const ChannelReading& reading) {
    std::string row = std::string(time) + ',' + std::string(StatusWord(status)) + ',' +
                      std::to_string(reading.channel) + ',';
    if (reading.input) {
        row += *reading.input ? '1' : '0';
    }
    row += ',';
    if (reading.counter) {
        row += CsvField(reading.counter->text);
    }
    return row + '\n';
}

// Only the channel number is filled in; input and counter stay empty optionals, which the
// formatters here take as unknown.
std::array<ChannelReading, zr715::kChannelCount> MakeOfflineReadings() {
    std::array<ChannelReading, zr715::kChannelCount> readings;
    for (int i = 0; i < zr715::kChannelCount; ++i) {
        readings[static_cast<std::size_t>(i)].channel = zr715::kFirstChannel + i;
    }
    return readings;
}

}  // namespace

// All records go into one string, so a poll can be handed to a single Write. The header comes
// once, ahead of the first record, and withCsvHeader has no effect on JSON.
std::string FormatRecords(std::string_view time, LinkStatus status,
                          std::span<const ChannelReading> readings, OutputFormat format,
                          bool withCsvHeader) {
    std::string text =
        format == OutputFormat::Csv && withCsvHeader ? "time,status,channel,input,counter\n" : "";
    for (const ChannelReading& reading : readings) {
        text += format == OutputFormat::Json ? JsonRecord(time, status, reading)
                                             : CsvRecord(time, status, reading);
    }
    return text;
}

std::string FormatTable(std::span<const ChannelReading> readings) {
    std::ostringstream text;
    // std::left stays in force for the whole stream, but setw covers just the next field and is
    // repeated for each cell.
    text << std::left << std::setw(kChannelColumnWidth) << "CHANNEL" << std::setw(kInputColumnWidth)
         << "INPUT"
         << "COUNTER\n";
    for (const ChannelReading& reading : readings) {
        text << std::setw(kChannelColumnWidth) << reading.channel << std::setw(kInputColumnWidth)
             << InputWord(reading) << CounterForTerminal(reading) << '\n';
    }
    return text.str();
}

std::string FormatWatchLine(std::string_view time, LinkStatus status,
                            std::span<const ChannelReading> readings) {
    std::string line(time);
    // Offline ends the line after the status word and leaves `readings` unread, unlike
    // FormatRecords, which writes a row per channel.
    if (status == LinkStatus::Offline) {
        return line + ' ' + std::string(StatusWord(status)) + '\n';
    }
    for (const ChannelReading& reading : readings) {
        line += ' ' + std::to_string(reading.channel) + '=' + InputWord(reading) + ':' +
                CounterForTerminal(reading);
    }
    return line + '\n';
}

std::span<const ChannelReading> OfflineReadings() {
    // The returned span owns nothing, so the array is static: built on the first call and kept for
    // later ones.
    static const std::array<ChannelReading, zr715::kChannelCount> readings = MakeOfflineReadings();
    return readings;
}

std::string FormatSendReply(std::string_view line, const std::optional<std::string>& reply,
                            OutputFormat format, bool withCsvHeader) {
    switch (format) {
        case OutputFormat::Json:
            return JsonLine({{"line", line}, {"reply", reply ? Json(*reply) : Json(nullptr)}});
        case OutputFormat::Csv:
            return (withCsvHeader ? "line,reply\n" : "") + CsvField(line) + ',' +
                   (reply ? CsvField(*reply) : std::string()) + '\n';
        case OutputFormat::Table:
            break;
    }
    return reply ? zr715::TerminalText(*reply) + '\n' : std::string(kUnknownInTable) + '\n';
}

}  // namespace zr715ctl
