// SPDX-License-Identifier: MIT
#include "tests/panel/PanelHarness.h"

#include "res/Resources.h"
#include "tests/support/EventLoopWait.h"

// Waiting here means running the event loop, so the panel goes on working while a test waits; idle
// means that no command is pending.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return testsupport::RunEventLoopUntil(done, timeout);
}

bool WaitUntilIdle(CIoPanelDlg& panel, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return !panel.CommandsPending(); }, timeout);
}

void EnsurePanelResources() {
    // The initialiser runs on the first call only; later calls register nothing.
    static const bool registered = [] {
        res::RegisterResources();
        return true;
    }();
    (void)registered;
}
