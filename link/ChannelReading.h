// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/Operation.h"
#include "link/Reply.h"

namespace zr715 {

// A counter as the module reported it: its text (without a trailing CR), and its value when that
// text is a decimal integer.
struct CounterReading {
    std::string text;
    std::optional<std::uint64_t> value;

    bool operator==(const CounterReading&) const = default;
};

// One channel as zr715ctl and the bridge report it. An empty field is missing: its reply did not
// come or did not fit, it was not asked for, or the command that would have set it was refused.
struct ChannelReading {
    int channel = 0;
    std::optional<bool> input;
    std::optional<CounterReading> counter;

    bool operator==(const ChannelReading&) const = default;
};

// The counter that a counter reply gives; nothing unless it arrived.
std::optional<CounterReading> CounterOf(const Reply& reply);
// The counter just cleared: zero, without asking the module.
CounterReading ClearedCounter();

// The channel as its two replies give it; each reply that did not arrive leaves its field empty.
ChannelReading ReadingOf(int channel, const Reply& input, const Reply& counter);

// What an operation read, one reading per channel it names: every channel for a full poll, the
// channel read again after a switch, and a cleared counter at zero once the module has taken the
// command (missing when it refused it or did not answer; the input is not asked for). Nothing
// for a login or a raw line.
std::vector<ChannelReading> ReadingsOf(const Operation& operation);

}  // namespace zr715
