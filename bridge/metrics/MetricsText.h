// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bridge/module/ModuleFigures.h"

namespace zr715bridge {

struct ModuleMetrics {
    std::string name;
    bool up = false;
    ModuleFigures figures;
};

struct BridgeMetrics {
    bool brokerConnected = false;
    std::uint64_t published = 0;
    std::size_t queueDepth = 0;  // messages waiting to go to the broker
    std::string_view version;    // as --version says it
};

// The figures in Prometheus's text exposition format, one sample per module for each figure it
// has.
std::string MetricsText(std::span<const ModuleMetrics> modules, const BridgeMetrics& bridge);

}  // namespace zr715bridge
