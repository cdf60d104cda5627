// SPDX-License-Identifier: MIT
#include "platform/net/SocketIo.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// Wraps recv, send and poll so that callers see a few outcomes instead of errno values. Transfers
// never block and may move fewer bytes than asked; a caller told WouldBlock can wait for readiness
// and try again. Calls cut short by a signal are repeated here.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

IoResult ReceiveSome(SocketHandle socket, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t received = recv(socket, buffer, size, MSG_DONTWAIT);
        if (received > 0) {
            return {IoStatus::Done, static_cast<std::size_t>(received)};
        }
        if (received < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 is the end of the stream, and errno is consulted only after a failure. The
        // buffer size must not be 0, as that too could give 0 and look like the end.
        return {received < 0 && WouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Ended};
    }
}

IoResult SendSome(SocketHandle socket, std::string_view bytes) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return instead of a
        // SIGPIPE.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            // Sending nothing of a non-empty text counts as WouldBlock, so a caller looping on
            // Done always makes progress.
            return {sent > 0 || bytes.empty() ? IoStatus::Done : IoStatus::WouldBlock,
                    static_cast<std::size_t>(sent)};
        }
        if (errno == EINTR) {
            continue;
        }
        return {WouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Ended};
    }
}

bool WaitUntilReady(SocketHandle socket, Readiness readiness,
                    std::chrono::steady_clock::time_point deadline) {
    return WaitUntilReadyUnlessInterrupted(socket, readiness, deadline, -1) == WaitOutcome::Ready;
}

WaitOutcome WaitUntilReadyUnlessInterrupted(SocketHandle socket, Readiness readiness,
                                            std::chrono::steady_clock::time_point deadline,
                                            int interruptFd) {
    const short events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
    for (;;) {
        // Worked out anew each round, so signals do not lengthen the wait. Rounding up makes 0.4
        // ms left a wait of 1 ms, not a busy poll of 0; a past deadline still polls once.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // poll skips an entry whose fd is negative.
        pollfd waiting[2] = {{socket, events, 0}, {interruptFd, POLLIN, 0}};
        const int ready = poll(waiting, 2, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) {
            return waiting[1].revents != 0 ? WaitOutcome::Interrupted : WaitOutcome::Ready;
        }
        if (ready == 0 || errno != EINTR) {
            return WaitOutcome::TimedOut;
        }
    }
}

bool HasInput(int fd) {
    if (fd < 0) {
        return false;
    }
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Any event counts, so a pipe whose writers are gone also gives true.
    return waiting.revents != 0;
}

void CloseSocket(SocketHandle socket) {
    close(socket);
}

}  // namespace platform
