// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "bridge/totals/CounterTotal.h"

namespace zr715bridge {

// One fresh reading of a counter: its value, the connection it came on, and when.
struct CounterSample {
    std::uint64_t value = 0;
    std::uint64_t connection = 0;
    std::chrono::steady_clock::time_point time{};
};

// What a counter's total made of a reading.
enum class Judgement {
    Same,       // the last reading again: nothing to add
    Grew,       // counted on by what it grew
    Wrapped,    // counted on past the largest value the counter holds
    Restarted,  // lower on a new connection: the module started again, its reading counted since
    TakenBack,  // the reading before it was an outlier: counted on from the one before that
    Confirmed,  // agrees with readings refused before, as many as it takes: counted on from them
    Lower,      // refused: lower within a connection, without a clear
    Jumped,     // refused: more pulses than the counter can have counted since the last reading
};

// Judges each fresh reading of one counter before its total takes it. Within one connection a
// counter goes down only through a clear the bridge sent or by wrapping; a reading that seems to
// say otherwise, or that grew faster than any input counts, is more likely a line that answered
// another question (lines carry no number) or a fault, and is taken only once the next readings
// agree with it. Kept in memory only: after a start or a reload a counter is on a new connection.
class CounterGuard {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Readings that must agree with a refused one before it counts.
    static constexpr int kConfirmations = 2;

    // Judges `sample` and counts what it shows into `total`, with at most `maxPulsesPerSecond`.
    Judgement Take(CounterTotal& total, const CounterSample& sample,
                   std::uint64_t maxPulsesPerSecond);
    // A clear sent through the bridge, which the module took: the counter starts again from 0.
    // True when the total's last reading changed.
    bool Cleared(CounterTotal& total);

  private:
    struct Seen {
        std::uint64_t connection;
        TimePoint time;
    };
    // The total as it stood one reading earlier.
    struct Before {
        std::uint64_t reading;
        std::uint64_t count;
        Seen seen;
    };
    // A refused reading, and the latest of those that agreed with it since.
    struct Candidate {
        std::uint64_t first;
        std::uint64_t latest;
        Seen seen;
        int agreeing;
        bool lower;
    };

    void Count(CounterTotal& total, std::uint64_t reading, std::uint64_t count, Seen seen,
               bool remember);
    Judgement Doubt(CounterTotal& total, const CounterSample& sample,
                    std::uint64_t maxPulsesPerSecond);

    std::optional<Seen> m_seen;  // of the total's last reading
    std::optional<Before> m_before;
    std::optional<Candidate> m_candidate;
};

}  // namespace zr715bridge
