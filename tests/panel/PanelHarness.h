// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "panel/CIoPanelDlg.h"

// Runs the real panel the way the application does, modally, and calls `body` once the
// window is up and initialised. Unless the body ends the run itself, the panel is then
// closed with the cancel result. Returns what DoModal returned.
int RunPanel(CIoPanelDlg& panel, const std::function<void(CIoPanelDlg&)>& body);

// Lets the panel's events run until no command runs or waits any more. False when that did not
// happen within `timeout`.
bool WaitUntilIdle(CIoPanelDlg& panel,
                   std::chrono::milliseconds timeout = std::chrono::seconds{60});

// Registers the program's resources once per test program.
void EnsurePanelResources();
