// SPDX-License-Identifier: MIT
#include "sim/StopRequest.h"

#include <windows.h>

namespace zr715sim {
namespace {

HANDLE g_stopRequested = nullptr;

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            SetEvent(g_stopRequested);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void CatchStopRequests() {
    g_stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A program started with Ctrl+C ignored (a background job of some shells) must stop on it
    // all the same.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void WaitForStopRequest() {
    WaitForSingleObject(g_stopRequested, INFINITE);
}

}  // namespace zr715sim
