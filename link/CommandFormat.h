// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr715 {

enum class Command { GetInput, GetCounter, OutputOn, OutputOff, ClearCounter };

// The command line for `channel`, LF included: "get_input%d\n", "get_icnt%d\n",
// "set_output%d=1\n", "set_output%d=0\n" or "set_icnt%d=0\n". The channel is written in decimal
// as given; callers pass 1 to 8.
std::string FormatCommand(Command command, int channel);

// The channel a command line (with or without its LF) is about, when it is one of the lines above
// for a channel 1 to 8; otherwise none.
std::optional<int> CommandChannel(std::string_view line);

}  // namespace zr715
