// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "bridge/TopicNames.h"

namespace zr715bridge {

// A command taken from a module's command topic.
struct ModuleCommand {
    CommandKind kind;
    std::string channelText;  // the topic level, checked by the module driver
    std::string payload;
};

// How a command ended, for the module's result topic.
struct CommandOutcome {
    ModuleCommand command;
    bool ok = false;
    std::optional<std::string> reply;  // the module's answer to the command line, when it came
    std::string error;  // empty when ok: "missing reply", "offline", ... or the module's answer
};

}  // namespace zr715bridge
