// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <span>

#include "platform/net/SocketHandle.h"

namespace platform {

// What a wait watches a socket for, and what it found; the bits combine.
enum PollEvent : unsigned {
    kPollReadable = 1u << 0,  // bytes to read, a connection to accept, or the end of the stream
    kPollWritable = 1u << 1,
    // The peer has closed its end. Asking for it alone watches for nothing else; Winsock has no
    // such request, but reports a closed connection to every wait all the same.
    kPollHangUp = 1u << 2,
    kPollError = 1u << 3,  // reported whether asked for or not
};

struct PollEntry {
    SocketHandle socket;  // kNoSocket: skipped, `happened` stays 0
    unsigned wanted;
    unsigned happened = 0;
};

// Waits until something wanted has happened on one of `entries`, or `timeout` has passed
// (negative: no limit). A signal does not cut the wait short. Returns how many entries have
// something in `happened`, 0 when the time ran out, -1 when the wait itself failed.
int PollSockets(std::span<PollEntry> entries, std::chrono::milliseconds timeout);

}  // namespace platform
