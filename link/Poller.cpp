// SPDX-License-Identifier: MIT
#include "link/Poller.h"

#include <unistd.h>

#include <cerrno>

namespace zr715 {
namespace {

// Events taken in one wait; more simply wait for the next.
constexpr std::size_t kReadyRoom = 1024;

}  // namespace

Poller::Poller() : m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_ready(kReadyRoom) {}

Poller::~Poller() {
    if (m_epoll >= 0) {
        close(m_epoll);
    }
}

void Poller::Watch(int fd, std::uint64_t token, std::uint32_t events) {
    epoll_event entry{};
    entry.events = events;
    entry.data.u64 = token;
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &entry) != 0 && errno == ENOENT) {
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &entry);
    }
}

void Poller::Forget(int fd) {
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

std::span<const epoll_event> Poller::Wait(std::optional<TimePoint> deadline) {
    int timeoutMs = -1;
    if (deadline) {
        // Rounded up, so that the loop never wakes just before a deadline and spins.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        timeoutMs = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    const int count =
        epoll_wait(m_epoll, m_ready.data(), static_cast<int>(m_ready.size()), timeoutMs);
    if (count <= 0) {
        return {};
    }
    return {m_ready.data(), static_cast<std::size_t>(count)};
}

}  // namespace zr715
