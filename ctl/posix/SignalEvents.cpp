// SPDX-License-Identifier: MIT
#include "ctl/SignalEvents.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/net/SocketIo.h"

namespace zr715ctl {
namespace {

// Turns SIGINT, SIGTERM and, if asked, SIGHUP into a remembered signal number and wake-ups that a
// poll can wait for. The handlers reach the object's channels through these globals, so one
// SignalEvents at a time can be in use. Its constructor installs the handlers and its destructor
// restores the earlier actions.
volatile std::sig_atomic_t g_stopSignal = 0;
const platform::WakeChannel* g_stopWake = nullptr;
const platform::WakeChannel* g_reopenWake = nullptr;

struct SavedAction {
    int signal;
    struct sigaction action;
};
std::vector<SavedAction> g_saved;

void OnStop(int signal) {
    // The handler may run between a failed call and the code that reads its errno, so it leaves
    // errno as it was.
    const int savedErrno = errno;
    // The first signal is kept: SIGINT followed by SIGTERM still ends the process as SIGINT.
    if (g_stopSignal == 0) {
        g_stopSignal = signal;
    }
    g_stopWake->Notify();
    errno = savedErrno;
}

void OnHangup(int) {
    const int savedErrno = errno;
    g_reopenWake->Notify();
    errno = savedErrno;
}

void Catch(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    // No SA_RESTART: a blocking read (the password prompt) returns to look at the flags.
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    SavedAction saved{signal, {}};
    sigaction(signal, &action, &saved.action);
    g_saved.push_back(saved);
}

}  // namespace

SignalEvents::SignalEvents(Hangup hangup) {
    g_stopSignal = 0;
    // Set before any handler is installed, because OnStop uses the pointer unchecked.
    g_stopWake = &m_stop;
    // SA_RESETHAND: the same signal again finds the default action and ends the process.
    for (const int signal : {SIGINT, SIGTERM}) {
        Catch(signal, OnStop, SA_RESETHAND);
    }
    if (hangup == Hangup::Stops) {
        Catch(SIGHUP, OnStop, SA_RESETHAND);
    } else if (hangup == Hangup::Reopens) {
        m_reopen = std::make_unique<platform::WakeChannel>();
        g_reopenWake = m_reopen.get();
        // No SA_RESETHAND here: the handler must stay for the next hang-up.
        Catch(SIGHUP, OnHangup, 0);
    }
}

SignalEvents::~SignalEvents() {
    // The actions go back before the pointers are cleared, or a late signal would find a null
    // channel.
    for (const SavedAction& saved : g_saved) {
        sigaction(saved.signal, &saved.action, nullptr);
    }
    g_saved.clear();
    g_stopWake = nullptr;
    g_reopenWake = nullptr;
}

bool SignalEvents::StopRequested() const {
    return g_stopSignal != 0;
}

bool SignalEvents::TakeReopenRequest() {
    if (!m_reopen || !platform::HasInput(m_reopen->WaitHandle())) {
        return false;
    }
    m_reopen->Drain();
    return true;
}

// A hang-up can end the wait early as well; the result is then false, and TakeReopenRequest tells.
bool SignalEvents::WaitUntil(Clock::time_point deadline) const {
    platform::WaitUntilReadyUnlessInterrupted(
        m_reopen ? m_reopen->WaitHandle() : platform::kNoSocket, platform::Readiness::Readable,
        deadline, m_stop.WaitHandle());
    return StopRequested();
}

// Needs a stop to have been requested. Raising the signal under its default action shows the
// parent a death by signal; _exit is reached only if raise returns, with 130 for SIGINT (2).
void SignalEvents::EndAsStopped() const {
    const int signal = g_stopSignal;
    std::signal(signal, SIG_DFL);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace zr715ctl
