// SPDX-License-Identifier: MIT
#include "platform/net/DescriptorLimit.h"

#include <limits>

namespace platform {

// Winsock sockets are handles, and Windows sets a process no limit on them to raise.
std::size_t RaiseDescriptorLimit(std::string* /*error*/) {
    return std::numeric_limits<std::size_t>::max();
}

}  // namespace platform
