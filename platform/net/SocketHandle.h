// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// A socket as the system names it: a descriptor on POSIX systems, a handle under Winsock.
#ifdef _WIN32
using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

}  // namespace platform
