// SPDX-License-Identifier: MIT
// zr715ctl: reads and switches a ZR715 module from scripts and terminals.
#include <iostream>

#include "ctl/CommandLine.h"
#include "ctl/CommandRunner.h"
#include "ctl/ProcessSetup.h"

int main(int argc, char** argv) {
    zr715ctl::PrepareProcess();
    const zr715ctl::ParseOutcome parsed =
        zr715ctl::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!parsed.options) {
        return parsed.exitCode;
    }
    return zr715ctl::RunCommand(*parsed.options, std::cerr);
}
