// SPDX-License-Identifier: MIT
#include "sim/StopRequest.h"

#include <pthread.h>

#include <csignal>

namespace zr715sim {
namespace {

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void CatchStopRequests() {
    // A client that vanishes must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A shell starts background jobs with SIGINT ignored, and an ignored signal never reaches
    // sigwait; "kill -INT" must stop the simulator all the same.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // Blocked here, so every thread started from now on has them blocked, and sigwait below
    // takes them.
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void WaitForStopRequest() {
    const sigset_t signals = StopSignals();
    int received = 0;
    sigwait(&signals, &received);
}

}  // namespace zr715sim
