// SPDX-License-Identifier: MIT
#include "link/Timestamp.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace zr715 {

std::string IsoUtcTimestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch());
    // Floor, so that instants before 1970 still get a millisecond part in 0..999.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::ostringstream text;
    text << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0')
         << (sinceEpoch - wholeSeconds).count() << 'Z';
    return text.str();
}

}  // namespace zr715
