// SPDX-License-Identifier: MIT
#include "platform/net/SystemSocketLibrary.h"

#include "platform/net/win32/Winsock.h"

namespace platform {

// Starts and cleans up Winsock for the program. Winsock counts its starts, so each successful one
// needs its own clean-up; grantedVersion is written only on success.
bool StartSystemSocketLibrary(std::uint16_t requestedVersion, std::uint16_t* grantedVersion) {
    WSADATA data{};
    if (WSAStartup(requestedVersion, &data) != 0) {
        return false;
    }
    *grantedVersion = data.wVersion;
    return true;
}

void CleanUpSystemSocketLibrary() {
    WSACleanup();
}

}  // namespace platform
