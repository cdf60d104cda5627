// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>

// AddressSanitizer holds freed memory back for a while, so memory figures say little under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryFiguresHold = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryFiguresHold = false;
#else
inline constexpr bool kMemoryFiguresHold = true;
#endif
#else
inline constexpr bool kMemoryFiguresHold = true;
#endif

// What Linux reports about a running process, from /proc. nullopt when it cannot be read.

// Processor time it has used so far, user and system.
std::optional<std::chrono::milliseconds> ProcessorTime(pid_t pid);
// Its resident memory now (VmRSS) and at its peak (VmHWM), in KiB.
std::optional<std::size_t> ResidentKiB(pid_t pid);
std::optional<std::size_t> PeakResidentKiB(pid_t pid);
