// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/config/BridgeConfig.h"

namespace zr715bridge {

struct ConfigOutcome {
    std::optional<BridgeConfig> config;  // empty: see `error`
    std::string error;                   // "FILE:LINE: key: what is wrong", the first fault
    std::vector<std::string> faults;     // every fault found, in the order of their lines
};

// Reads and checks the whole configuration file, the password files and variables it names
// included, and goes on past a fault to find the others: each table's first fault, and every
// unknown key. Touches no network.
ConfigOutcome LoadConfigFile(const std::string& path);

}  // namespace zr715bridge
