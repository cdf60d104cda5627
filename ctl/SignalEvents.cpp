// SPDX-License-Identifier: MIT
#include "ctl/SignalEvents.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/net/SocketIo.h"

namespace zr715ctl {
namespace {

// A handler receives just the signal number, so what it needs lives in globals, and two instances
// would overwrite each other's. 0 means no stop, as signal numbers start at 1.
volatile std::sig_atomic_t g_stopSignal = 0;
int g_stopWakeFd = -1;
int g_hangupWakeFd = -1;

struct SavedAction {
    int signal;
    struct sigaction action;
};
std::vector<SavedAction> g_saved;

// The pipe does not block: when it is full the write fails, which loses nothing because bytes are
// already waiting to wake the reader.
void Wake(int fd) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

// The first stop signal is the one remembered. errno is put back because the interrupted code may
// be about to read it.
void OnStop(int signal) {
    const int savedErrno = errno;
    if (g_stopSignal == 0) {
        g_stopSignal = signal;
    }
    Wake(g_stopWakeFd);
    errno = savedErrno;
}

void OnHangup(int) {
    const int savedErrno = errno;
    Wake(g_hangupWakeFd);
    errno = savedErrno;
}

void OpenPipe(int (&fds)[2]) {
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        fds[0] = fds[1] = -1;
    }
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

void ClosePipe(int (&fds)[2]) {
    for (int& fd : fds) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

}  // namespace

SignalEvents::SignalEvents(std::initializer_list<int> stopSignals, bool hangupReopens) {
    g_stopSignal = 0;
    OpenPipe(m_stopPipe);
    // The write end is published before the handlers are installed, so the first signal already
    // finds it.
    g_stopWakeFd = m_stopPipe[1];
    for (const int signal : stopSignals) {
        Catch(signal, OnStop, SA_RESETHAND);
    }
    if (hangupReopens) {
        OpenPipe(m_hangupPipe);
        g_hangupWakeFd = m_hangupPipe[1];
        Catch(SIGHUP, OnHangup, 0);
    }
}

SignalEvents::~SignalEvents() {
    // Handlers go back first, then the descriptors are forgotten and closed; otherwise a late
    // signal could write to a closed or reused descriptor.
    for (const SavedAction& saved : g_saved) {
        sigaction(saved.signal, &saved.action, nullptr);
    }
    g_saved.clear();
    g_stopWakeFd = -1;
    g_hangupWakeFd = -1;
    ClosePipe(m_stopPipe);
    ClosePipe(m_hangupPipe);
}

bool SignalEvents::StopRequested() const {
    return g_stopSignal != 0;
}

int SignalEvents::StopSignal() const {
    return g_stopSignal;
}

bool SignalEvents::TakeReopenRequest() {
    std::array<char, 64> drained;
    bool requested = false;
    // Reads until the pipe is empty, so several SIGHUPs since the last call count as one request.
    // An unopened pipe (-1) gives false.
    while (m_hangupPipe[0] >= 0 && read(m_hangupPipe[0], drained.data(), drained.size()) > 0) {
        requested = true;
    }
    return requested;
}

bool SignalEvents::WaitUntil(Clock::time_point deadline) const {
    platform::WaitUntilReadyUnlessInterrupted(m_hangupPipe[0], platform::Readiness::Readable,
                                              deadline, m_stopPipe[0]);
    return StopRequested();
}

void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    raise(signal);
    // Reached only if the signal did not end the process, for instance while it is blocked. The
    // status follows the shell's convention: 130 for SIGINT, which is 2.
    _exit(128 + signal);
}

}  // namespace zr715ctl
