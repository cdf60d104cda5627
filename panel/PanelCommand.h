// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// An operator's command as it waits its turn: one runs at a time, in the order given.
enum class PanelCommandKind { Connect, Refresh, LivePoll, OutputOn, OutputOff, ClearCounter };

struct PanelCommand {
    PanelCommandKind kind;
    int channel = 0;
    // Connect: what the fields said when it was given.
    std::string address{};
    std::uint32_t port = 0;
    std::string password{};
};
