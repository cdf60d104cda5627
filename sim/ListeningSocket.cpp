// SPDX-License-Identifier: MIT
#include "sim/ListeningSocket.h"

#include "platform/net/TcpListen.h"

namespace zr715sim {

namespace {

// A thousand clients connecting at once all wait their turn instead of having their SYNs
// dropped and retried seconds later. The system caps it (Linux at net.core.somaxconn).
constexpr int kBacklog = 4096;
// Segments no larger than on Ethernet, where the module lives. Loopback's 64 KiB segments
// make the kernel size every socket's buffers at megabytes, so a client that stops reading
// would take megabytes of replies before any wait in our queue.
constexpr int kMaxSegmentSize = 1460;

}  // namespace

UniqueSocket OpenListeningSocket(const std::string& address, std::uint16_t port,
                                 std::uint16_t* boundPort, std::string* error) {
    return UniqueSocket(
        platform::ListenTcp(address, port, {kBacklog, kMaxSegmentSize}, boundPort, error));
}

}  // namespace zr715sim
