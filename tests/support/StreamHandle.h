// SPDX-License-Identifier: MIT
#pragma once

// A stream and a process as the system names them, for the programs the tests run: descriptors
// and process ids on POSIX systems, handles and process ids on Windows.
#ifdef _WIN32
using StreamHandle = void*;
using ProcessId = unsigned long;
inline const StreamHandle kNoStream = nullptr;
#else
#include <sys/types.h>
using StreamHandle = int;
using ProcessId = pid_t;
inline constexpr StreamHandle kNoStream = -1;
#endif
