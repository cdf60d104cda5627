// SPDX-License-Identifier: MIT
#include "sim/ServingLoop.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/ModuleProtocol.h"

namespace zr715sim {

namespace {
// How long the listener rests after accept() found no descriptor free.
constexpr std::chrono::milliseconds kAcceptPause{100};
// Replies are a few bytes each: a send buffer left to grow on its own takes tens of thousands
// of them from a client that stops reading before our queue sees any of them wait.
constexpr int kSendBuffer = 16 * 1024;
}  // namespace

ServingLoop::ServingLoop(UniqueFd listener, SessionContext context, bool demo)
    : m_listener(std::move(listener)), m_context(context), m_demo(demo) {}

ServingLoop::~ServingLoop() {
    Stop();
}

void ServingLoop::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool ServingLoop::Start(std::string* error) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error) {
            *error = std::string("pipe: ") + std::strerror(errno);
        }
        return false;
    }
    m_wakeRead = UniqueFd(fds[0]);
    m_wakeWrite = UniqueFd(fds[1]);
    m_nextDemoTick = Clock::now() + kDemoTick;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void ServingLoop::Post(Request request, std::string bytes) {
    std::unique_lock lock(m_mutex);
    if (!m_running) {
        return;
    }
    m_requests.push_back({request, std::move(bytes)});
    const std::uint64_t ticket = ++m_posted;
    Wake();
    m_changed.wait(lock, [&] { return m_handled >= ticket || !m_running; });
}

bool ServingLoop::WaitForOpenConnectionCount(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_open.load() == count; });
}

void ServingLoop::Wake() {
    if (m_wakeWrite.Valid()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite.Get(), &byte, 1);
    }
}

void ServingLoop::DrainWakePipe() {
    char buffer[64];
    while (::read(m_wakeRead.Get(), buffer, sizeof buffer) > 0) {
    }
}

void ServingLoop::Run() {
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                break;
            }
        }
        fds.clear();
        fds.push_back({m_wakeRead.Get(), POLLIN, 0});
        // A negative descriptor is skipped by poll(): a pending connection it cannot take
        // would otherwise wake it again at once.
        fds.push_back({m_acceptPausedUntil ? -1 : m_listener.Get(), POLLIN, 0});
        for (const auto& connection : m_connections) {
            fds.push_back({connection->Fd(), connection->PollEvents(), 0});
        }
        const int ready = ::poll(fds.data(), fds.size(), PollTimeout(Clock::now()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        const Clock::time_point now = Clock::now();
        if (ready > 0) {
            for (std::size_t i = 0; i < m_connections.size(); ++i) {
                if (fds[i + 2].revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
                    m_connections[i]->OnReadable(now);
                }
            }
            if (fds[0].revents & POLLIN) {
                DrainWakePipe();
            }
        }
        for (const auto& connection : m_connections) {
            connection->Service(now);
        }
        const std::size_t ended =
            std::erase_if(m_connections, [](const auto& c) { return c->Finished(); });
        HandleRequests(now);
        if (Accepting(now, ended) && ready > 0 && (fds[1].revents & POLLIN)) {
            AcceptClients(now);
        }
        while (m_demo && now >= m_nextDemoTick) {
            m_context.state.DemoTick(++m_demoTick);
            m_nextDemoTick += kDemoTick;
        }
        PublishCounts();
    }
    m_connections.clear();
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_open = 0;
    m_changed.notify_all();
}

void ServingLoop::HandleRequests(Clock::time_point now) {
    std::deque<Pending> requests;
    {
        std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
    }
    if (requests.empty()) {
        return;
    }
    const bool resetOnClose = m_context.settings.CurrentFaults().resetInsteadOfClose;
    for (const Pending& pending : requests) {
        for (const auto& connection : m_connections) {
            switch (pending.request) {
                case Request::SendRaw:
                    connection->SendRaw(pending.bytes, now);
                    break;
                case Request::Close:
                    connection->Close(resetOnClose ? CloseKind::Reset : CloseKind::Graceful, now);
                    break;
                case Request::Reset:
                    connection->Close(CloseKind::Reset, now);
                    break;
            }
        }
    }
    PublishCounts();
    std::lock_guard lock(m_mutex);
    m_handled += requests.size();
    m_changed.notify_all();
}

void ServingLoop::AcceptClients(Clock::time_point now) {
    for (;;) {
        const int fd = ::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_acceptPausedUntil = now + kAcceptPause;
            }
            return;
        }
        // Every reply, and every dribbled byte, leaves in a segment of its own.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
        m_connections.push_back(std::make_unique<ClientConnection>(UniqueFd(fd), m_context, now));
        m_connections.back()->Service(now);
    }
}

bool ServingLoop::Accepting(Clock::time_point now, std::size_t ended) {
    if (m_acceptPausedUntil && (ended > 0 || now >= *m_acceptPausedUntil)) {
        m_acceptPausedUntil.reset();
    }
    return !m_acceptPausedUntil;
}

void ServingLoop::PublishCounts() {
    const auto open = std::count_if(m_connections.begin(), m_connections.end(),
                                    [](const auto& c) { return c->IsOpen(); });
    std::lock_guard lock(m_mutex);
    m_open = static_cast<int>(open);
    m_changed.notify_all();
}

int ServingLoop::PollTimeout(Clock::time_point now) const {
    std::optional<Clock::time_point> earliest;
    if (m_demo) {
        earliest = m_nextDemoTick;
    }
    if (m_acceptPausedUntil && (!earliest || *m_acceptPausedUntil < *earliest)) {
        earliest = m_acceptPausedUntil;
    }
    for (const auto& connection : m_connections) {
        const auto deadline = connection->NextDeadline();
        if (deadline && (!earliest || *deadline < *earliest)) {
            earliest = deadline;
        }
    }
    if (!earliest) {
        return -1;
    }
    if (*earliest <= now) {
        return 0;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*earliest - now);
    return static_cast<int>(wait.count());
}

}  // namespace zr715sim
