// SPDX-License-Identifier: MIT
#include "bridge/totals/CounterGuard.h"

#include <algorithm>
#include <array>

namespace zr715bridge {
namespace {

// The widths of the counters modules are known to have: each wraps to 0 past its largest value.
constexpr std::array<int, 2> kCounterWidths{16, 32};
// Readings close together are judged over this much time at least: what arrives within one poll
// says little about a rate.
constexpr std::chrono::seconds kShortestSpan{1};

bool Plausible(std::uint64_t pulses, std::chrono::steady_clock::duration elapsed,
               std::uint64_t maxPulsesPerSecond) {
    const std::chrono::duration<double> span =
        std::max<std::chrono::steady_clock::duration>(elapsed, kShortestSpan);
    return static_cast<double>(pulses) <= static_cast<double>(maxPulsesPerSecond) * span.count();
}

// Whether `sample` can follow `reading`, read at `time`: not lower, and not faster.
bool Follows(std::uint64_t reading, CounterGuard::TimePoint time, const CounterSample& sample,
             std::uint64_t maxPulsesPerSecond) {
    return sample.value >= reading &&
           Plausible(sample.value - reading, sample.time - time, maxPulsesPerSecond);
}

// The pulses from `last` past the largest value of the narrowest width that holds it, on to
// `reading`; none when no width holds it, or when they come to half that width's range or more:
// a counter read that seldom might have wrapped any number of times, and a wrap cannot be told
// from a reading that went down.
std::optional<std::uint64_t> WrapPulses(std::uint64_t last, std::uint64_t reading) {
    for (const int width : kCounterWidths) {
        const std::uint64_t largest = (std::uint64_t{1} << width) - 1;
        if (last <= largest) {
            const std::uint64_t pulses = largest - last + reading + 1;
            return pulses <= largest / 2 ? std::optional(pulses) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

Judgement CounterGuard::Take(CounterTotal& total, const CounterSample& sample,
                             std::uint64_t maxPulsesPerSecond) {
    const Seen seen{sample.connection, sample.time};
    if (!total.last) {
        Count(total, sample.value, SaturatingSum(total.count, sample.value), seen, false);
        return Judgement::Grew;
    }
    const std::uint64_t last = *total.last;
    const bool sameConnection = m_seen && m_seen->connection == sample.connection;
    // The reading before the last one leads to this one, and the last one does not lie between
    // them: it was the outlier. Also when the last one was taken as a restart on a new
    // connection: a stray line can be the first answer a connection gets.
    if (sameConnection && m_before && !(m_before->reading <= last && last <= sample.value) &&
        Follows(m_before->reading, m_before->seen.time, sample, maxPulsesPerSecond)) {
        total.count = SaturatingSum(m_before->count, sample.value - m_before->reading);
        total.last = sample.value;
        m_seen = seen;
        m_candidate.reset();
        return Judgement::TakenBack;
    }
    if (sample.value == last) {
        Count(total, last, total.count, seen, true);
        return Judgement::Same;
    }
    // Without a time (the totals were read from the file) growth cannot be judged: the module
    // may have counted for as long as the bridge was away.
    if (sample.value > last &&
        (!m_seen || Follows(last, m_seen->time, sample, maxPulsesPerSecond))) {
        Count(total, sample.value, SaturatingSum(total.count, sample.value - last), seen, true);
        return Judgement::Grew;
    }
    if (sample.value < last && !sameConnection) {
        Count(total, sample.value, SaturatingSum(total.count, sample.value), seen, true);
        return Judgement::Restarted;
    }
    if (sample.value < last) {
        const std::optional<std::uint64_t> pulses = WrapPulses(last, sample.value);
        if (pulses && Plausible(*pulses, sample.time - m_seen->time, maxPulsesPerSecond)) {
            Count(total, sample.value, SaturatingSum(total.count, *pulses), seen, true);
            return Judgement::Wrapped;
        }
    }
    return Doubt(total, sample, maxPulsesPerSecond);
}

bool CounterGuard::Cleared(CounterTotal& total) {
    const bool changed = total.last != 0;
    total.last = 0;
    m_before.reset();
    m_candidate.reset();
    return changed;
}

// Takes `reading` as the total's last, at `count`; with `remember`, the total as it stood before
// stays at hand, in case this reading turns out to be an outlier.
void CounterGuard::Count(CounterTotal& total, std::uint64_t reading, std::uint64_t count, Seen seen,
                         bool remember) {
    if (remember && total.last && m_seen) {
        m_before = Before{*total.last, total.count, *m_seen};
    } else {
        m_before.reset();
    }
    total.count = count;
    total.last = reading;
    m_seen = seen;
    m_candidate.reset();
}

// A reading the total cannot take as it stands: it waits, and counts once as many readings after
// it agree with it. A counter that went down started again from 0, so all it holds was counted
// since; one that jumped is counted on from where it jumped to, without the jump.
Judgement CounterGuard::Doubt(CounterTotal& total, const CounterSample& sample,
                              std::uint64_t maxPulsesPerSecond) {
    const Seen seen{sample.connection, sample.time};
    const bool lower = sample.value < *total.last;
    if (m_candidate && m_candidate->seen.connection == sample.connection &&
        Follows(m_candidate->latest, m_candidate->seen.time, sample, maxPulsesPerSecond)) {
        if (++m_candidate->agreeing >= kConfirmations) {
            const std::uint64_t since =
                m_candidate->lower ? sample.value : sample.value - m_candidate->first;
            Count(total, sample.value, SaturatingSum(total.count, since), seen, false);
            return Judgement::Confirmed;
        }
        m_candidate->latest = sample.value;
        m_candidate->seen = seen;
    } else {
        m_candidate = Candidate{sample.value, sample.value, seen, 0, lower};
    }
    return lower ? Judgement::Lower : Judgement::Jumped;
}

}  // namespace zr715bridge
