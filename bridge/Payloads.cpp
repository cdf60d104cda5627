// SPDX-License-Identifier: MIT
#include "bridge/Payloads.h"

#include <nlohmann/json.hpp>

#include "link/ChannelWords.h"
#include "link/Timestamp.h"

namespace zr715bridge {
namespace {

using Json = nlohmann::ordered_json;

// Module replies are bytes, not necessarily UTF-8: bad sequences become U+FFFD.
std::string Dump(const Json& document) {
    // Compact, on one line, with non-ASCII text left unescaped. The strict handler would throw on
    // a bad sequence instead.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string StateJson(const ModuleReadings& readings) {
    Json channels = Json::array();
    // Numbers follow array positions, matching how ModuleDriver stores a channel at its number
    // minus kFirstChannel.
    int channel = zr715::kFirstChannel;
    for (const ChannelReading& reading : readings.channels) {
        channels.push_back(
            {{"channel", channel++},
             {"input", reading.inputOn
                           ? Json(*reading.inputOn ? zr715::kInputOnWord : zr715::kInputOffWord)
                           : Json(nullptr)},
             {"counter", reading.counter ? Json(*reading.counter) : Json(nullptr)}});
    }
    return Dump({{"time", zr715::IsoUtcTimestamp(readings.time)}, {"channels", channels}});
}

// The channel stays text because a refused command may carry one that is no number. "payload"
// appears only for a set and "error" only on failure.
std::string ResultJson(const CommandOutcome& outcome, std::chrono::system_clock::time_point when) {
    const bool set = outcome.command.kind == CommandKind::SetOutput;
    Json result = {{"time", zr715::IsoUtcTimestamp(when)},
                   {"command", set ? "set" : "reset"},
                   {"channel", outcome.command.channelText}};
    if (set) {
        result["payload"] = outcome.command.payload;
    }
    result["ok"] = outcome.ok;
    // Null when no reply came; a refusal by the module shows its text both here and in "error".
    result["reply"] = outcome.reply ? Json(*outcome.reply) : Json(nullptr);
    if (!outcome.ok) {
        result["error"] = outcome.error;
    }
    return Dump(result);
}

}  // namespace zr715bridge
