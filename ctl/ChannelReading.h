// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace zr715ctl {

// One channel as zr715ctl shows it. An empty field is unknown: its reply did not come in time,
// it was not asked for, or the module refused the command that would have set it.
struct ChannelReading {
    int channel = 0;
    std::optional<bool> inputOn;
    std::optional<std::string> counter;  // the reply text without a CR at its end
};

}  // namespace zr715ctl
