// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "history/Sample.h"

namespace historytest {

// The test's own clock: an instant `ms` milliseconds after 2026-12-18 08:40:00 UTC.
inline history::Time At(long long ms) {
    using namespace std::chrono;
    return history::Time(sys_days{2026y / December / 18} + 8h + 40min + milliseconds(ms));
}

inline history::Sample Reading(long long ms, history::InputState input,
                               history::CounterState counter, long long number = 0) {
    return {At(ms), input, counter, number, {}};
}

}  // namespace historytest
