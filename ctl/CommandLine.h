// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>

#include "ctl/CtlOptions.h"

namespace zr715ctl {

struct ParseOutcome {
    std::optional<CtlOptions> options;  // empty: nothing to run, end with exitCode
    int exitCode = 0;
};

// Parses the arguments. Help goes to `out` (exit 0); every parse or validation error goes to
// `err` and gives kExitBadArguments. Nothing here touches the network.
ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err);

}  // namespace zr715ctl
