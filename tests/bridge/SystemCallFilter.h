// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>

// The system calls a unit's SystemCallFilter= lines let through: those of every allow line,
// less those of every "~" line, with systemd's groups (@system-service ...) spelled out as
// `systemd-analyze syscall-filter` lists them.
std::set<std::string> AllowedSystemCalls(const std::string& unitText);

// The names of the system calls in `straceOutput` (strace -f -o).
std::set<std::string> SystemCallsMade(const std::string& straceOutput);
