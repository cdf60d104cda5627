// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Low byte major, high byte minor: 0x0101 is version 1.1.
inline constexpr std::uint16_t kSocketLibraryVersion11 = 0x0101;

// Starts the socket library asking for `requestedVersion`; on success (returns true) stores the
// granted version in *grantedVersion. Counts every call. Under Winsock this is WSAStartup;
// POSIX sockets need no start, so there it succeeds granting what was asked. The test controls
// can make it fail without asking the system, or report another granted version.
bool SocketLibraryStartup(std::uint16_t requestedVersion, std::uint16_t* grantedVersion);

// Balances one successful start: WSACleanup under Winsock, while a start that reached the system
// is left to balance. Counts every call.
void SocketLibraryCleanup();

struct SocketLibraryTestControls {
    bool failStartup = false;
    std::optional<std::uint16_t> grantedVersion = std::nullopt;  // none: the system's answer
};

void SetSocketLibraryTestControls(const SocketLibraryTestControls& controls);
// Controls back to their defaults, counts back to 0.
void ResetSocketLibraryForTests();
// Calls of SocketLibraryStartup, failed ones included.
int SocketLibraryStartCount();
int SocketLibraryCleanupCount();
// More successful starts than cleanups so far.
bool SocketLibraryStarted();

}  // namespace platform
