// SPDX-License-Identifier: MIT
#pragma once

namespace zr715ctl {

// What the process reports to the shell; --help lists them. Scripts rely on these numbers.
enum ExitCode : int {
    kExitOk = 0,
    kExitBadArguments = 2,
    kExitCannotConnect = 3,
    kExitLoginRefused = 4,
    kExitConnectionLost = 5,
    kExitNoPassword = 6,
    kExitReplyMissing = 7,
    kExitCommandRefused = 8,
    kExitOutputFailed = 9,
};

}  // namespace zr715ctl
