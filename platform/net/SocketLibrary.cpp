// SPDX-License-Identifier: MIT
#include "platform/net/SocketLibrary.h"

#include <mutex>

namespace platform {
namespace {

struct SocketLibraryState {
    std::mutex mutex;
    SocketLibraryTestControls controls;
    int startCount = 0;
    int successfulStartCount = 0;
    int cleanupCount = 0;
};

SocketLibraryState& State() {
    static SocketLibraryState state;
    return state;
}

}  // namespace

bool SocketLibraryStartup(std::uint16_t /*requestedVersion*/, std::uint16_t* grantedVersion) {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.startCount;
    if (state.controls.failStartup) {
        return false;
    }
    ++state.successfulStartCount;
    if (grantedVersion != nullptr) {
        *grantedVersion = state.controls.grantedVersion;
    }
    return true;
}

void SocketLibraryCleanup() {
    SocketLibraryState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.cleanupCount;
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
    return state.successfulStartCount - state.cleanupCount > 0;
}

}  // namespace platform
