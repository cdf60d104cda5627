// SPDX-License-Identifier: MIT
#include "ctl/SignalEvents.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/net/SocketIo.h"

namespace zr715ctl {
namespace {

std::atomic<bool> g_stopRequested{false};
// Held while the handler notifies, so that the channel cannot go away under it.
std::mutex g_wakeLock;
const platform::WakeChannel* g_stopWake = nullptr;

bool EndsTheSession(DWORD event) {
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// Runs on a thread of its own that the system starts for each console event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    const bool again = g_stopRequested.exchange(true);
    if (again && !EndsTheSession(event)) {
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    {
        const std::lock_guard<std::mutex> lock(g_wakeLock);
        if (g_stopWake != nullptr) {
            g_stopWake->Notify();
        }
    }
    if (EndsTheSession(event)) {
        // Windows ends the process as soon as this returns. Waiting here lets the main thread
        // send the quit line and end the process itself, within the few seconds the system
        // grants before it ends the process anyway.
        Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

// Windows has no hang-up: `hangup` changes nothing here (see ResultOutput::NameMoved).
SignalEvents::SignalEvents(Hangup) {
    g_stopRequested = false;
    {
        const std::lock_guard<std::mutex> lock(g_wakeLock);
        g_stopWake = &m_stop;
    }
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

SignalEvents::~SignalEvents() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    const std::lock_guard<std::mutex> lock(g_wakeLock);
    g_stopWake = nullptr;
}

bool SignalEvents::StopRequested() const {
    return g_stopRequested;
}

bool SignalEvents::TakeReopenRequest() {
    return false;
}

bool SignalEvents::WaitUntil(Clock::time_point deadline) const {
    platform::WaitUntilReadyUnlessInterrupted(platform::kNoSocket, platform::Readiness::Readable,
                                              deadline, m_stop.WaitHandle());
    return StopRequested();
}

void SignalEvents::EndAsStopped() const {
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace zr715ctl
