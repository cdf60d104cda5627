#include "platform/net/SocketIo.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

IoResult ReceiveSome(int socket, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t received = recv(socket, buffer, size, MSG_DONTWAIT);
        if (received > 0) {
            return {IoStatus::Done, static_cast<std::size_t>(received)};
        }
        if (received < 0 && errno == EINTR) {
            continue;
        }
        return {received < 0 && WouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Ended};
    }
}

IoResult SendSome(int socket, std::string_view bytes) {
    for (;;) {
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            return {sent > 0 || bytes.empty() ? IoStatus::Done : IoStatus::WouldBlock,
                    static_cast<std::size_t>(sent)};
        }
        if (errno == EINTR) {
            continue;
        }
        return {WouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Ended};
    }
}

bool WaitUntilReady(int socket, Readiness readiness,
                    std::chrono::steady_clock::time_point deadline) {
    const short events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{socket, events, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

void CloseSocket(int socket) {
    close(socket);
}

}  // namespace platform
