/*
 * Turns SIGINT and SIGTERM into a flag and a pipe byte that ends a wait early. The constructor
 * installs one handler for both signals; it works through globals, so instances must not overlap.
 * Requested reads the flag, and WaitFor sleeps on the pipe until the flag is set or time runs out.
 * The destructor restores the saved actions before it closes the pipe.
 */
#include "ctl/StopSignal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace zr715ctl {
namespace {

constexpr std::array kStopSignals = {SIGINT, SIGTERM};

volatile std::sig_atomic_t g_stopRequested = 0;
int g_wakeFd = -1;
std::array<struct sigaction, kStopSignals.size()> g_previous{};

void OnStopSignal(int) {
    const int savedErrno = errno;
    g_stopRequested = 1;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(g_wakeFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

StopSignal::StopSignal() {
    g_stopRequested = 0;
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
    }
    g_wakeFd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], &action, &g_previous[i]);
    }
}

StopSignal::~StopSignal() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], &g_previous[i], nullptr);
    }
    g_wakeFd = -1;
    for (const int fd : m_pipe) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool StopSignal::Requested() const {
    return g_stopRequested != 0;
}

bool StopSignal::WaitFor(std::chrono::milliseconds timeout) const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!Requested()) {
        // Rounded up, so 0.4 ms left waits 1 ms instead of ending early; a timeout of zero or less
        // does not wait at all.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        // A signal that lands between the check of the flag and this call has left its byte in the
        // pipe, so poll returns at once.
        pollfd wake{m_pipe[0], POLLIN, 0};
        poll(&wake, 1, static_cast<int>(left.count()));
    }
    return Requested();
}

}  // namespace zr715ctl
