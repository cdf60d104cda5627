// SPDX-License-Identifier: MIT
#include "ctl/ProcessSetup.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace zr715ctl {

void PrepareProcess() {
    // Line ends are LF, as on every other system: what a script, a pipe or a file gets from
    // standard output and error is byte for byte the same, and a console shows LF as a new line.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Ctrl+C reaches the handlers even when the parent started this with it ignored (a new
    // process group, `start /b`), as a stop signal reaches them on POSIX systems.
    SetConsoleCtrlHandler(nullptr, FALSE);
}

}  // namespace zr715ctl
