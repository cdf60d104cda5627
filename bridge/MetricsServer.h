// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge/ListenAddress.h"
#include "link/Poller.h"

struct MHD_Daemon;

namespace zr715bridge {

// Serves GET /metrics over HTTP from the bridge's own loop: the HTTP library runs without a
// thread of its own, its epoll descriptor sits in the loop's set, and it is run when that
// descriptor is ready or its next timeout has come.
class MetricsServer {
  public:
    using Clock = std::chrono::steady_clock;
    // Called once per scrape, on the loop's thread.
    using Render = std::function<std::string()>;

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
    Render m_render;
    MHD_Daemon* m_daemon = nullptr;
};

}  // namespace zr715bridge
