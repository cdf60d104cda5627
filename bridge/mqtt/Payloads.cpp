// SPDX-License-Identifier: MIT
#include "bridge/mqtt/Payloads.h"

#include "cli/ReadingJson.h"
#include "text/Timestamp.h"

namespace zr715bridge {
namespace {

using zr715::Json;

// The channel a command named: a number when it is one, else the topic level as it came.
Json ChannelField(const std::string& text) {
    // One digit becomes a number: "7" gives 7, while "12", "x" and an empty level stay text. The
    // range isn't checked here, so "9" gives the number 9 too.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
        return text[0] - '0';
    }
    return text;
}

}  // namespace

std::string StateJson(const ModuleReadings& readings) {
    Json channels = Json::array();
    for (const zr715::ChannelReading& reading : readings.channels) {
        Json record = Json::object();
        zr715::AddReadingFields(record, reading);
        channels.push_back(std::move(record));
    }
    return zr715::JsonText(
        {{"time", zr715::IsoUtcTimestamp(readings.time)}, {"channels", std::move(channels)}});
}

std::string ResultJson(const CommandResult& outcome, std::chrono::system_clock::time_point when) {
    const bool set = outcome.command.kind == CommandKind::SetOutput;
    Json result = {{"time", zr715::IsoUtcTimestamp(when)}, {"command", set ? "set" : "reset"}};
    if (outcome.reading) {
        zr715::AddReadingFields(result, *outcome.reading);
    } else {
        // Without a reading the channel can only come from the command, and the explicit nulls
        // keep the input and counter keys in the record.
        result["channel"] = ChannelField(outcome.command.channelText);
        result["input"] = nullptr;
        result["counter"] = nullptr;
    }
    // A reset has no payload to echo, so its result lacks this key instead of showing null.
    if (set) {
        result["payload"] = outcome.command.payload;
    }
    result["ok"] = outcome.ok;
    result["reply"] = outcome.reply ? Json(*outcome.reply) : Json(nullptr);
    // Present on failure only, unlike "reply", which is null when there was none.
    if (!outcome.ok) {
        result["error"] = outcome.error;
    }
    return zr715::JsonText(result);
}

}  // namespace zr715bridge
