// SPDX-License-Identifier: MIT
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

// Whether this Windows program runs under Wine. Wine keeps socket buffers of its own that the
// sizes a program sets do not bound: a test that needs a small buffer to fill cannot hold there.
inline bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
