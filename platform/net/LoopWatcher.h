// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>

#include "platform/net/SocketHandle.h"

namespace platform {

// Told by a LoopWatcher what happened; called from the event loop.
class LoopClient {
  public:
    virtual void OnReadable() = 0;
    virtual void OnWritable() = 0;
    virtual void OnDeadline() = 0;

  protected:
    ~LoopClient() = default;
};

// What a window system's event loop gives a driver: one socket watched, one timer. The only part
// of the event-loop driver tied to a window system. Nothing here waits, and no callback comes
// from inside these calls.
class LoopWatcher {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    virtual ~LoopWatcher() = default;
    // The client told of what happens; set once, before anything is watched.
    virtual void Attach(LoopClient& client) = 0;
    // Watches `socket` for what is asked, replacing what was watched; kNoSocket watches nothing.
    virtual void Watch(SocketHandle socket, bool readable, bool writable) = 0;
    // OnDeadline once `when` has come (perhaps early: the client checks the time); none: no timer.
    virtual void WakeAt(std::optional<TimePoint> when) = 0;
};

}  // namespace platform
