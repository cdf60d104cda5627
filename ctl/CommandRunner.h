// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "ctl/CtlOptions.h"

namespace zr715ctl {

// Takes the password and runs the command: connects, logs in, runs the action, ends with the
// quit line. Results go to standard output (or watch's --output), messages and the --verbose
// trace to `err`. Returns an ExitCode. A stop (see SignalEvents) ends poll, set, clear and send
// within moments, after the quit line where logged in, as the stop would; watch then returns 0.
int RunCommand(const CtlOptions& options, std::ostream& err);

}  // namespace zr715ctl
