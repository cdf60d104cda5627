#include "link/SocketConnect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/MillisecondClock.h"

namespace zr715 {
namespace {

bool SetBlocking(int socket, bool blocking) {
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0) {
        return false;
    }
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(socket, F_SETFL, wanted) == 0;
}

// Waits for a non-blocking connect to finish; true when it succeeded before `deadline`.
bool FinishConnect(int socket, std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - platform::MillisecondsSinceStart();
        if (left <= 0) {
            return false;
        }
        pollfd waiting{socket, POLLOUT, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
}

}  // namespace

int ConnectWithin(const std::string& address, std::uint16_t port, std::chrono::milliseconds limit) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // The classic parser: dotted parts in decimal, octal or hex, fewer than four parts
    // allowed ("127.1"), the text ending at the first blank. What it refuses (it answers
    // INADDR_NONE) never reaches a socket.
    peer.sin_addr.s_addr = inet_addr(address.c_str());
    if (peer.sin_addr.s_addr == INADDR_NONE) {
        return kNoSocket;
    }
    const std::int64_t deadline = platform::MillisecondsSinceStart() + limit.count();
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return kNoSocket;
    }
    const int result = connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    // A non-blocking connect interrupted by a signal goes on in the background, like one
    // still in progress.
    const bool connected = result == 0 || ((errno == EINPROGRESS || errno == EINTR) &&
                                           FinishConnect(socket, deadline));
    if (!connected || !SetBlocking(socket, true)) {
        CloseSocket(socket);
        return kNoSocket;
    }
    return socket;
}

void CloseSocket(int socket) {
    close(socket);
}

}  // namespace zr715
