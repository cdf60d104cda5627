// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <iostream>

#include "tests/support/SpawnedProcess.h"

// For a case in a table that sends `signal`: true, with the reason printed, when this system
// cannot send it (see UnsendableSignal), so that the case is left out.
inline bool LeftOutHere(int signal) {
    const std::optional<std::string> reason = UnsendableSignal(signal);
    if (reason) {
        std::cout << "[  SKIPPED ] the case with signal " << signal << ": " << *reason << '\n';
    }
    return reason.has_value();
}
