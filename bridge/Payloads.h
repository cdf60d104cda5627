// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "bridge/ModuleCommand.h"
#include "bridge/ModuleReadings.h"

namespace zr715bridge {

// The state topic's JSON: the time of the readings and all eight channels, each with its input
// ("ON"/"OFF") and counter text, null where no reply has brought them yet.
std::string StateJson(const ModuleReadings& readings);

// The result topic's JSON for one command.
std::string ResultJson(const CommandOutcome& outcome, std::chrono::system_clock::time_point when);

}  // namespace zr715bridge
