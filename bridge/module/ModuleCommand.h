// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "bridge/mqtt/TopicNames.h"
#include "link/ChannelReading.h"

namespace zr715bridge {

// A command taken from a module's command topic.
struct ModuleCommand {
    CommandKind kind;
    std::string channelText;  // the topic level, checked by the module driver
    std::string payload;
};

// How a command ended, for the module's result topic.
struct CommandResult {
    ModuleCommand command;
    bool ok = false;
    // The module's answer to the command line, when it came, without a trailing CR.
    std::optional<std::string> reply;
    std::string error;  // empty when ok: "missing reply", "offline", ... or the module's refusal
    // The channel as the command left it: read again after a switch, zero after a clear.
    std::optional<zr715::ChannelReading> reading;
};

}  // namespace zr715bridge
