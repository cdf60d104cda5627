// SPDX-License-Identifier: MIT
#include "platform/net/SocketPoll.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

// Waits on a set of sockets with poll. PollSockets translates what each entry wants with
// Requested, polls, and writes the outcome back through Found, pairing the two arrays by index. It
// returns poll's own answer: the number of ready entries, 0 on a timeout, or a negative number on
// failure.
short Requested(unsigned wanted) {
    short events = 0;
    if (wanted & kPollReadable) {
        events |= POLLIN;
    }
    if (wanted & kPollWritable) {
        events |= POLLOUT;
    }
    if (wanted & kPollHangUp) {
        events |= POLLRDHUP;
    }
    return events;
}

unsigned Found(short revents) {
    unsigned happened = 0;
    if (revents & POLLIN) {
        happened |= kPollReadable;
    }
    if (revents & POLLOUT) {
        happened |= kPollWritable;
    }
    if (revents & (POLLRDHUP | POLLHUP)) {
        happened |= kPollHangUp;
    }
    // poll reports these two and POLLHUP unasked, so even an entry that wants nothing can come
    // back with something.
    if (revents & (POLLERR | POLLNVAL)) {
        happened |= kPollError;
    }
    return happened;
}

}  // namespace

int PollSockets(std::span<PollEntry> entries, std::chrono::milliseconds timeout) {
    std::vector<pollfd> waiting;
    waiting.reserve(entries.size());
    for (PollEntry& entry : entries) {
        entry.happened = 0;
        // poll skips an entry whose descriptor is negative.
        waiting.push_back({entry.socket, Requested(entry.wanted), 0});
    }
    // A negative timeout means waiting without limit; the deadline below then goes unused.
    const bool limited = timeout >= std::chrono::milliseconds::zero();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int wait = -1;
        if (limited) {
            // Worked out anew on each round, so signals cannot stretch the wait: interrupted 30 ms
            // into a 100 ms timeout, it goes on for 70. Rounding up keeps a remaining 0.4 ms from
            // becoming 0, which would end the wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        const int ready = poll(waiting.data(), waiting.size(), wait);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready > 0) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                entries[i].happened = Found(waiting[i].revents);
            }
        }
        return ready;
    }
}

}  // namespace platform
