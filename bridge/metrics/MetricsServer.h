// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge/config/ListenAddress.h"
#include "bridge/metrics/PageCache.h"
#include "bridge/metrics/ScrapeConnection.h"
#include "link/Poller.h"
#include "platform/net/SocketHandle.h"

namespace zr715bridge {

// Serves GET /metrics over HTTP from the bridge's own loop. Its sockets sit in an epoll set of
// its own, whose descriptor sits in the loop's set: the loop sees one descriptor, ready while
// any of them is. Clients cannot keep a scraper out for longer than an answer's deadline: there
// are at most kConnectionLimit connections, one more displaces the oldest whose request is
// still coming in, and every request and answer has a deadline.
class MetricsServer {
  public:
    using Clock = std::chrono::steady_clock;
    // Builds the page; on the loop's thread, at most once per kPageLifetime.
    using Render = PageCache::Render;

    // A scraper or two, and room for stragglers.
    static constexpr std::size_t kConnectionLimit = 16;

    explicit MetricsServer(Render render);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Listens at `where` and joins `poller` under `token`; false with `error` set when it
    // cannot listen there.
    bool Start(const ListenAddress& where, zr715::Poller& poller, std::uint64_t token,
               std::string* error);
    // Serves whatever is ready; call when the token's descriptor is ready or NextWake came.
    void Run();
    std::optional<Clock::time_point> NextWake() const;

  private:
    static constexpr std::uint32_t kNotWatched = ~std::uint32_t{0};

    struct Slot {
        std::optional<ScrapeConnection> connection;  // none: free
        std::uint32_t watched = kNotWatched;         // the events the set has for it
    };

    void Accept(Clock::time_point now);
    Slot* FreeSlot(Clock::time_point now);
    void Read(Slot& slot, Clock::time_point now);
    // Moves the exchange on as far as it goes now, and lets the connection go once it is done.
    void Serve(Slot& slot, Clock::time_point now);

    PageCache m_page;
    zr715::Poller m_sockets;
    platform::SocketHandle m_listener = platform::kNoSocket;
    std::array<Slot, kConnectionLimit> m_slots;
    std::uint64_t m_nextSerial = 0;
    // Set after a failed accept: the listener rests until then.
    std::optional<Clock::time_point> m_acceptAgain;
};

}  // namespace zr715bridge
