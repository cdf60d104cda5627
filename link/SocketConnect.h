#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zr715 {

inline constexpr int kNoSocket = -1;

// Connects a TCP socket to `address` (dotted IPv4 text, nothing else: no host-name lookup) on
// `port`. Returns the connected socket in blocking mode, or kNoSocket when the text is not an
// address (no socket is then made), the connection fails, or `limit` runs out first.
int ConnectWithin(const std::string& address, std::uint16_t port, std::chrono::milliseconds limit);

// Closes the socket, retrying nothing: after close the descriptor is gone whatever it returned.
void CloseSocket(int socket);

}  // namespace zr715
