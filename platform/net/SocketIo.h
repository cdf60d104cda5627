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

// ReceiveSome, telling the peer's orderly end of its stream from a failed connection: a server
// still answers a client that has only stopped sending.
enum class ReceiveStatus { Data, WouldBlock, EndOfStream, Failed };
struct ReceiveResult {
    ReceiveStatus status;
    std::size_t count = 0;
};
ReceiveResult Receive(SocketHandle socket, char* buffer, std::size_t size);

enum class Readiness { Readable, Writable };

// Waits until the socket is ready or `deadline` has come; a signal does not cut the wait
// short. True when ready (a connection ending counts as readable and writable).
bool WaitUntilReady(SocketHandle socket, Readiness readiness,
                    std::chrono::steady_clock::time_point deadline);

enum class WaitOutcome { Ready, TimedOut, Interrupted };

// As WaitUntilReady, and ends early, Interrupted, once `interrupt` has bytes to read; nothing is
// read from it. It is a WakeChannel's WaitHandle(), or on POSIX systems any descriptor (the read
// end of a pipe that a signal handler writes to, say); under Winsock it must be a socket.
// kNoSocket: nothing interrupts. Interrupted wins when both are ready.
WaitOutcome WaitUntilReadyUnlessInterrupted(SocketHandle socket, Readiness readiness,
                                            std::chrono::steady_clock::time_point deadline,
                                            SocketHandle interrupt);

// `handle` (an interrupt as above) has bytes to read, or its writers are gone, checked without
// waiting; false for kNoSocket.
bool HasInput(SocketHandle handle);

// Closes the socket, retrying nothing: after close the handle is gone whatever it returned.
void CloseSocket(SocketHandle socket);

}  // namespace platform
