// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "platform/net/SocketHandle.h"

// Moving bytes on a non-blocking socket without ever raising SIGPIPE or blocking.
namespace platform {

enum class IoStatus {
    Done,        // `count` bytes moved (at least one)
    WouldBlock,  // nothing to read, or no room to send, just now
    Ended,       // end of stream, a reset or another error: the connection is over
};

struct IoResult {
    IoStatus status;
    std::size_t count = 0;
};

IoResult ReceiveSome(SocketHandle socket, char* buffer, std::size_t size);
IoResult SendSome(SocketHandle socket, std::string_view bytes);

enum class Readiness { Readable, Writable };

// Waits until the socket is ready or `deadline` has come; a signal does not cut the wait
// short. True when ready (a connection ending counts as readable and writable).
bool WaitUntilReady(SocketHandle socket, Readiness readiness,
                    std::chrono::steady_clock::time_point deadline);

enum class WaitOutcome { Ready, TimedOut, Interrupted };

// As WaitUntilReady, and ends early, Interrupted, once `interruptFd` has bytes to read (the read
// end of a pipe that a signal handler writes to, say); nothing is read from it. -1: no such fd.
// Interrupted wins when both are ready.
WaitOutcome WaitUntilReadyUnlessInterrupted(SocketHandle socket, Readiness readiness,
                                            std::chrono::steady_clock::time_point deadline,
                                            int interruptFd);

// `fd` has bytes to read (or its writers are gone), checked without waiting; false for -1.
bool HasInput(int fd);

// Closes the socket, retrying nothing: after close the descriptor is gone whatever it returned.
void CloseSocket(SocketHandle socket);

}  // namespace platform
