// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WakeChannel.h"
#include "sim/ClientConnection.h"
#include "sim/UniqueSocket.h"

namespace zr715sim {

// The serving thread: one wait over the listening socket, every client socket and a
// wake-up channel, with deadlines for delayed replies, closes in progress and the demo.
// Other threads reach the sockets only through Post(), which the loop carries out.
class ServingLoop {
  public:
    using Clock = std::chrono::steady_clock;

    ServingLoop(UniqueSocket listener, SessionContext context, bool demo);
    ~ServingLoop();  // Stop()
    ServingLoop(const ServingLoop&) = delete;
    ServingLoop& operator=(const ServingLoop&) = delete;

    bool Start(std::string* error);
    // Ends the thread and closes every socket; returns once the thread has ended.
    void Stop();

    enum class Request { SendRaw, Close, Reset };  // Close: a reset when the faults say so
    // Has the loop carry out `request` on every open connection; returns once it is done.
    void Post(Request request, std::string bytes = {});

    int OpenConnectionCount() const { return m_open.load(); }
    bool WaitForOpenConnectionCount(int count, std::chrono::milliseconds timeout) const;

  private:
    struct Pending {
        Request request;
        std::string bytes;
    };

    void Run();
    void HandleRequests(Clock::time_point now);
    void AcceptClients(Clock::time_point now);
    bool Accepting(Clock::time_point now, std::size_t ended);
    void PublishCounts();
    // How long the wait may last: negative when nothing is due.
    std::chrono::milliseconds PollTimeout(Clock::time_point now) const;

    UniqueSocket m_listener;
    platform::WakeChannel m_wake;
    SessionContext m_context;
    const bool m_demo;
    Clock::time_point m_nextDemoTick;
    std::int64_t m_demoTick = 0;
    // Out of descriptors: the listener is left alone until then, or until a connection ends.
    std::optional<Clock::time_point> m_acceptPausedUntil;
    std::vector<std::unique_ptr<ClientConnection>> m_connections;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Pending> m_requests;
    std::uint64_t m_posted = 0;
    std::uint64_t m_handled = 0;
    bool m_stopping = false;
    bool m_running = false;
    std::atomic<int> m_open{0};
};

}  // namespace zr715sim
