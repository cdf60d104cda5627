#pragma once

#include <ostream>

#include "ctl/CtlOptions.h"

namespace zr715ctl {

// Takes the password, connects, logs in, runs the action and ends with the quit line. Results
// go to `out`, messages and the --verbose trace to `err`. Returns an ExitCode.
int RunCommand(const CtlOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zr715ctl
