// SPDX-License-Identifier: MIT
#include "ctl/ProcessSetup.h"

#include <csignal>

namespace zr715ctl {

// A closed pipe on standard output, or a file grown to the size limit, is a failed write like any
// other: reported, exit 9.
void PrepareProcess() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zr715ctl
