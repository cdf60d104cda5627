// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "ctl/ChannelReading.h"
#include "link/Operation.h"

namespace zr715ctl {

// What zr715ctl reads from a run of one of the shared operations.

// ReadChannel and SwitchOutput: the input and counter as their replies gave them. ClearCounter:
// the counter reads 0 once the module has taken the command, and is unknown when the reply did
// not come or refused it; the input is not asked for.
ChannelReading ReadingOf(const zr715::Operation& operation);

// SwitchOutput and ClearCounter: the module's reply when it refused the command (see IsRefusal).
std::optional<std::string> RefusalOf(const zr715::Operation& operation);

}  // namespace zr715ctl
