// SPDX-License-Identifier: MIT
#include "platform/net/SocketLibrary.h"

#include <mutex>

#include "platform/net/SystemSocketLibrary.h"

namespace platform {
namespace {

// Counts starts and cleanups of the socket library and passes them on to the system, with test
// controls able to step in between. All state sits in one object behind one mutex, held during the
// system calls too, so the counts and the system's state change together. systemStarts decides
// whether a cleanup reaches the system, while the other counts only answer queries.
struct SocketLibraryState {
    std::mutex mutex;
    SocketLibraryTestControls controls;
    int startCount = 0;
    int successfulStartCount = 0;
    int cleanupCount = 0;
    // The system's own starts not yet cleaned up. Tests reset the counts above, never this: a
    // cleanup balancing a start the controls only pretended must not take away a real one.
    int systemStarts = 0;
};

SocketLibraryState& State() {
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static SocketLibraryState state;
    return state;
}

}  // namespace

bool SocketLibraryStartup(std::uint16_t requestedVersion, std::uint16_t* grantedVersion) {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.startCount;
    std::uint16_t granted = 0;
    // A failure asked for by the controls short-circuits, so the system is not started and nothing
    // needs balancing.
    if (state.controls.failStartup || !StartSystemSocketLibrary(requestedVersion, &granted)) {
        return false;
    }
    ++state.systemStarts;
    ++state.successfulStartCount;
    if (grantedVersion != nullptr) {
        *grantedVersion = state.controls.grantedVersion.value_or(granted);
    }
    return true;
}

void SocketLibraryCleanup() {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.cleanupCount;
    // A cleanup without a system start left to balance is counted but goes no further.
    if (state.systemStarts > 0) {
        --state.systemStarts;
        CleanUpSystemSocketLibrary();
    }
}

void SetSocketLibraryTestControls(const SocketLibraryTestControls& controls) {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    state.controls = controls;
}

void ResetSocketLibraryForTests() {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    state.controls = SocketLibraryTestControls{};
    state.startCount = 0;
    state.successfulStartCount = 0;
    state.cleanupCount = 0;
}

int SocketLibraryStartCount() {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    return state.startCount;
}

int SocketLibraryCleanupCount() {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    return state.cleanupCount;
}

bool SocketLibraryStarted() {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    // Two successful starts and one cleanup leave 1, so still started; failed starts do not count.
    return state.successfulStartCount - state.cleanupCount > 0;
}

}  // namespace platform
