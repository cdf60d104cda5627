#pragma once

#include <optional>
#include <string>

namespace zr715ctl {

// One channel as the module reported it. The counter is the reply text as it came, not a number.
struct ChannelReading {
    int channel = 0;
    std::optional<bool> inputOn;  // empty: the input was not asked for
    std::string counter;
};

}  // namespace zr715ctl
