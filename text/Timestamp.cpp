// SPDX-License-Identifier: MIT
#include "text/Timestamp.h"

#include <cstdio>

namespace zr715 {

// The calendar of <chrono>, not the C library's gmtime: the same on every system, instants
// before 1970 included.
std::string IsoUtcTimestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto instant = floor<milliseconds>(when);
    const auto day = floor<days>(instant);
    const year_month_day date(day);
    const hh_mm_ss time(instant - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

}  // namespace zr715
