// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>

// The child of the process `parent` that runs `program` (strace's: the bridge it traces, not the
// children it starts to try out what the kernel can do); 0 when none shows up within 5 s.
pid_t ChildRunning(pid_t parent, const std::filesystem::path& program);
