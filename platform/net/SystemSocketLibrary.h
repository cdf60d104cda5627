// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The system's own start and cleanup of its socket library, under the counting and the test
// controls of SocketLibrary.h; one implementation per platform.
namespace platform {

// True when started; then *grantedVersion holds the version the system granted.
bool StartSystemSocketLibrary(std::uint16_t requestedVersion, std::uint16_t* grantedVersion);
void CleanUpSystemSocketLibrary();

}  // namespace platform
