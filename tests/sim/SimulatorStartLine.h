// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/SpawnedProcess.h"

// Where a started zr715-sim listens, from its start line, and the password it made up when it
// was given none (it prints no other).
struct Listening {
    std::uint16_t port = 0;
    std::optional<std::string> password;
};

// Reads the start line of a zr715-sim listening on 127.0.0.1; fails the test when it is missing.
std::optional<Listening> ReadStartLine(SpawnedProcess& program);
