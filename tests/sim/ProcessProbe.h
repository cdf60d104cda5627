#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>

// What Linux reports about a running process, from /proc. nullopt when it cannot be read.

// Processor time it has used so far, user and system.
std::optional<std::chrono::milliseconds> ProcessorTime(pid_t pid);
// Its resident memory now (VmRSS) and at its peak (VmHWM), in KiB.
std::optional<std::size_t> ResidentKiB(pid_t pid);
std::optional<std::size_t> PeakResidentKiB(pid_t pid);
