// SPDX-License-Identifier: MIT
#pragma once

#include <sys/epoll.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zr715 {

// The loop's one wait: an epoll set whose entries carry a caller's token.
class Poller {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    Poller();
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    bool Valid() const { return m_epoll >= 0; }
    // Readable while any entry is ready, so that this set can sit in another one.
    int Descriptor() const { return m_epoll; }
    // Watches `fd` for `events` (EPOLLIN ...), replacing what it was watched for before.
    void Watch(int fd, std::uint64_t token, std::uint32_t events);
    // A closed descriptor leaves the set by itself; this is for one that stays open.
    void Forget(int fd);
    // Waits for events until `deadline` (none: without end); a signal ends the wait early.
    std::span<const epoll_event> Wait(std::optional<TimePoint> deadline);

  private:
    int m_epoll;
    std::vector<epoll_event> m_ready;
};

}  // namespace zr715
