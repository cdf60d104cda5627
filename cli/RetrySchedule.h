// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace zr715 {

// When watch tries to reach the module again after failed connections: 1 s after the first
// failure, the wait doubling with each further one up to 60 s; each wait is cut by up to a fifth
// at random, so that loggers restarted together do not retry in step. No clock and no I/O of its
// own: the caller passes the time and the random source.
class RetrySchedule {
  public:
    using Clock = std::chrono::steady_clock;
    // Uniform in [0, 1).
    using Random = std::function<double()>;

    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{60000};
    static constexpr double kJitter = 0.2;

    explicit RetrySchedule(Random random) : m_random(std::move(random)) {}

    // A connect, a login or a connection failed at `now`: when the next attempt is due.
    Clock::time_point Failed(Clock::time_point now);
    // The connection works again: the next failure waits kFirstWait again.
    void Succeeded() { m_failures = 0; }
    int ConsecutiveFailures() const { return m_failures; }

  private:
    Random m_random;
    int m_failures = 0;
};

}  // namespace zr715
