// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "bridge/module/ModuleCommand.h"
#include "bridge/module/ModuleReadings.h"

namespace zr715bridge {

// The state topic's JSON: the time of the readings and all eight channels as zr715ctl's typed
// record ("channel", "input" true or false, "counter" a number or text), null where no reply has
// brought them yet.
std::string StateJson(const ModuleReadings& readings);

// The result topic's JSON for one command: what it was, whether the module took it, and the
// channel as it left it, in the same typed record.
std::string ResultJson(const CommandResult& outcome, std::chrono::system_clock::time_point when);

}  // namespace zr715bridge
