// SPDX-License-Identifier: MIT
#include "platform/net/SocketPoll.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/net/win32/Winsock.h"

namespace platform {
namespace {

// Waits on a set of sockets with WSAPoll. PollSockets copies the entries that hold a socket into a
// shorter array, notes where each came from, and uses those notes to write the results back. It
// returns the number of ready sockets, 0 on a timeout and -1 on failure.
SHORT Requested(unsigned wanted) {
    SHORT events = 0;
    if (wanted & kPollReadable) {
        events |= POLLRDNORM;
    }
    if (wanted & kPollWritable) {
        events |= POLLWRNORM;
    }
    // kPollHangUp adds no flag, since WSAPoll reports POLLHUP unasked.
    return events;
}

unsigned Found(SHORT revents) {
    unsigned happened = 0;
    if (revents & POLLRDNORM) {
        happened |= kPollReadable;
    }
    if (revents & POLLWRNORM) {
        happened |= kPollWritable;
    }
    if (revents & POLLHUP) {
        happened |= kPollHangUp;
    }
    if (revents & (POLLERR | POLLNVAL)) {
        happened |= kPollError;
    }
    return happened;
}

// Fits a wait into an int. A deadline already past gives 0, where a negative number would make
// WSAPoll wait without limit; a very long wait is cut to INT_MAX, about 24.8 days.
int Milliseconds(std::chrono::milliseconds wait) {
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, INT_MAX));
}

}  // namespace

int PollSockets(std::span<PollEntry> entries, std::chrono::milliseconds timeout) {
    // WSAPoll takes no placeholder entries, and fails when given none at all.
    std::vector<WSAPOLLFD> waiting;
    // The index in entries for each element of waiting. If the second of three entries has no
    // socket, this holds 0 and 2, so the result in waiting[1] goes to entries[2].
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].happened = 0;
        if (entries[i].socket != kNoSocket) {
            waiting.push_back({entries[i].socket, Requested(entries[i].wanted), 0});
            places.push_back(i);
        }
    }
    const bool limited = timeout >= std::chrono::milliseconds::zero();
    // With nothing to watch, the timeout is still slept through, as poll would do with only
    // skipped entries; without a limit this does not return.
    if (waiting.empty()) {
        Sleep(limited ? static_cast<DWORD>(Milliseconds(timeout)) : INFINITE);
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int wait = -1;
        if (limited) {
            // Measured from the deadline on each round, so an interrupted wait resumes with only
            // the time that is left.
            wait = Milliseconds(std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
        }
        const int ready = WSAPoll(waiting.data(), static_cast<ULONG>(waiting.size()), wait);
        if (ready == SOCKET_ERROR && win32::LastErrorInterrupted()) {
            continue;
        }
        if (ready == SOCKET_ERROR) {
            return -1;
        }
        for (std::size_t i = 0; ready > 0 && i < waiting.size(); ++i) {
            entries[places[i]].happened = Found(waiting[i].revents);
        }
        return ready;
    }
}

}  // namespace platform
