#include "ctl/ReadingFormat.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "link/ChannelWords.h"

namespace zr715ctl {
namespace {

constexpr std::string_view kOn = zr715::kInputOnWord;
constexpr std::string_view kOff = zr715::kInputOffWord;
constexpr int kJsonIndent = 2;
constexpr int kChannelColumnWidth = 9;
constexpr int kInputColumnWidth = 7;

std::string InputText(const ChannelReading& reading, std::string_view notAsked) {
    if (!reading.inputOn) {
        return std::string(notAsked);
    }
    return std::string(*reading.inputOn ? kOn : kOff);
}

// RFC 4180: a field holding a comma, a quote or a line break goes in quotes, quotes doubled.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

nlohmann::ordered_json JsonChannels(std::span<const ChannelReading> readings) {
    nlohmann::ordered_json channels = nlohmann::ordered_json::array();
    for (const ChannelReading& reading : readings) {
        channels.push_back(
            {{"channel", reading.channel},
             {"input", reading.inputOn ? nlohmann::ordered_json(InputText(reading, ""))
                                       : nlohmann::ordered_json(nullptr)},
             {"counter", reading.counter}});
    }
    return channels;
}

// Module replies are bytes, not necessarily UTF-8: bad sequences become U+FFFD.
std::string Dump(const nlohmann::ordered_json& document, int indent) {
    return document.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
           '\n';
}

}  // namespace

std::string FormatReadings(std::span<const ChannelReading> readings, OutputFormat format) {
    std::ostringstream text;
    switch (format) {
        case OutputFormat::Json:
            return Dump({{"channels", JsonChannels(readings)}}, kJsonIndent);
        case OutputFormat::Csv:
            text << "channel,input,counter\n";
            for (const ChannelReading& reading : readings) {
                text << reading.channel << ',' << InputText(reading, "") << ','
                     << CsvField(reading.counter) << '\n';
            }
            break;
        case OutputFormat::Table:
            text << std::left << std::setw(kChannelColumnWidth) << "CHANNEL"
                 << std::setw(kInputColumnWidth) << "INPUT"
                 << "COUNTER\n";
            for (const ChannelReading& reading : readings) {
                text << std::setw(kChannelColumnWidth) << reading.channel
                     << std::setw(kInputColumnWidth) << InputText(reading, "-") << reading.counter
                     << '\n';
            }
            break;
    }
    return text.str();
}

std::string FormatWatchHeader(OutputFormat format) {
    if (format != OutputFormat::Csv) {
        return {};
    }
    std::string header = "time";
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        header += ",input" + std::to_string(channel) + ",counter" + std::to_string(channel);
    }
    return header + '\n';
}

std::string FormatWatchLine(std::string_view timestamp, std::span<const ChannelReading> readings,
                            OutputFormat format) {
    if (format == OutputFormat::Json) {
        return Dump({{"time", timestamp}, {"channels", JsonChannels(readings)}}, -1);
    }
    std::string line(timestamp);
    for (const ChannelReading& reading : readings) {
        if (format == OutputFormat::Csv) {
            line += ',' + InputText(reading, "") + ',' + CsvField(reading.counter);
        } else {
            line += ' ' + std::to_string(reading.channel) + '=' + InputText(reading, "-") + ':' +
                    reading.counter;
        }
    }
    return line + '\n';
}

std::string FormatSendReply(std::string_view line, std::string_view reply, OutputFormat format) {
    switch (format) {
        case OutputFormat::Json:
            return Dump({{"line", line}, {"reply", reply}}, kJsonIndent);
        case OutputFormat::Csv:
            return "line,reply\n" + CsvField(line) + ',' + CsvField(reply) + '\n';
        case OutputFormat::Table:
            break;
    }
    return std::string(reply) + '\n';
}

}  // namespace zr715ctl
