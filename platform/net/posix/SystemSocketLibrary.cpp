// SPDX-License-Identifier: MIT
#include "platform/net/SystemSocketLibrary.h"

// POSIX sockets are there from the start: nothing to start and nothing to clean up.
namespace platform {

bool StartSystemSocketLibrary(std::uint16_t requestedVersion, std::uint16_t* grantedVersion) {
    *grantedVersion = requestedVersion;
    return true;
}

void CleanUpSystemSocketLibrary() {}

}  // namespace platform
