// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>

#include "platform/net/SocketIo.h"
#include "platform/net/SocketPoll.h"

namespace platform {

// Builds the waits for one socket on PollSockets, adding the interrupt handle as a second entry.
// PollSockets carries on after signals itself, so no loop is needed here.
bool WaitUntilReady(SocketHandle socket, Readiness readiness,
                    std::chrono::steady_clock::time_point deadline) {
    return WaitUntilReadyUnlessInterrupted(socket, readiness, deadline, kNoSocket) ==
           WaitOutcome::Ready;
}

WaitOutcome WaitUntilReadyUnlessInterrupted(SocketHandle socket, Readiness readiness,
                                            std::chrono::steady_clock::time_point deadline,
                                            SocketHandle interrupt) {
    // Rounded up, so the wait does not end just before the deadline.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::array<PollEntry, 2> waiting{{
        {socket, readiness == Readiness::Readable ? kPollReadable : kPollWritable},
        {interrupt, kPollReadable},
    }};
    // A past deadline becomes 0, a single check, because a negative timeout would mean no limit. A
    // failed wait is reported as TimedOut too.
    if (PollSockets(waiting, std::max(left, std::chrono::milliseconds::zero())) <= 0) {
        return WaitOutcome::TimedOut;
    }
    // The interrupt is looked at first, so it wins when both are ready.
    return waiting[1].happened != 0 ? WaitOutcome::Interrupted : WaitOutcome::Ready;
}

bool HasInput(SocketHandle handle) {
    std::array<PollEntry, 1> waiting{{{handle, kPollReadable}}};
    return handle != kNoSocket && PollSockets(waiting, std::chrono::milliseconds::zero()) > 0;
}

}  // namespace platform
