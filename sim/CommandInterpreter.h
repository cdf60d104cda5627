// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "sim/ModuleState.h"

namespace zr715sim {

struct CommandResult {
    std::string reply;         // reply text without its line ending
    bool endsSession = false;  // quit: no reply, the module closes the connection
};

// Carries out one command line (without its line ending) received after the login.
CommandResult InterpretCommand(std::string_view line, ModuleState& state);

}  // namespace zr715sim
