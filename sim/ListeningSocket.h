// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "sim/UniqueSocket.h"

namespace zr715sim {

// A non-blocking TCP socket listening on `address` (dotted IPv4) and `port` (0: any free
// port). On success returns it and stores the port it got in *boundPort; on failure returns
// an invalid socket and explains in *error.
UniqueSocket OpenListeningSocket(const std::string& address, std::uint16_t port,
                                 std::uint16_t* boundPort, std::string* error);

}  // namespace zr715sim
