// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "bridge/BridgeConfig.h"

namespace zr715bridge {

struct ConfigOutcome {
    std::optional<BridgeConfig> config;  // empty: see `error`
    std::string error;                   // "FILE:LINE: key: what is wrong", one line
};

// Reads and checks the whole configuration file, the password files and variables it names
// included. The first fault found is the one reported. Touches no network.
ConfigOutcome LoadConfigFile(const std::string& path);

}  // namespace zr715bridge
