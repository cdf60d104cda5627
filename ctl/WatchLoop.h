// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

#include "ctl/CtlOptions.h"

namespace zr715ctl {

// watch: polls every channel at the interval, from the start of one poll to the start of the
// next, and writes each poll until a stop (see SignalEvents; then returns 0 after the quit line).
// A failed connect or login, or a lost connection, writes offline rows, a timestamped line on
// `err`, and the next attempt follows the RetrySchedule; with --max-failures it returns that
// failure's exit code after so many in a row. SIGHUP reopens --output; on Windows it is reopened
// before a write once its name no longer names it. On the way out it writes the statistics to
// `err`.
int RunWatch(const CtlOptions& options, const std::string& password, std::ostream& err);

}  // namespace zr715ctl
