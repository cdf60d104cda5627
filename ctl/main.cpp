// SPDX-License-Identifier: MIT
// zr715ctl: reads and switches a ZR715 module from scripts and terminals.
#include <csignal>
#include <iostream>

#include "ctl/CommandLine.h"
#include "ctl/CommandRunner.h"

int main(int argc, char** argv) {
    // A closed pipe on standard output, or a file grown to the size limit, is a failed write like
    // any other: reported, exit 9.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const zr715ctl::ParseOutcome parsed =
        zr715ctl::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!parsed.options) {
        return parsed.exitCode;
    }
    return zr715ctl::RunCommand(*parsed.options, std::cerr);
}
