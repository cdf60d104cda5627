// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "panel/CIoPanelDlg.h"

// The real panel run the way the application runs it, on whichever window system the build has;
// each has its half in the folder named for it.

// Calls `body` once the window is up and initialised, inside the panel's modal run. Unless the
// body ends the run itself, the panel is then closed with the cancel result. Returns what DoModal
// returned.
int RunPanel(CIoPanelDlg& panel, const std::function<void(CIoPanelDlg&)>& body);

// Presses a button the way a click does; returns once the click has been handled.
void Click(CIoPanelDlg& panel, int controlId);

// Lets the panel's events (its poll timer included) run until `done` or the timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Lets the panel's events run until no command runs or waits any more. False when that did not
// happen within `timeout`.
bool WaitUntilIdle(CIoPanelDlg& panel,
                   std::chrono::milliseconds timeout = std::chrono::seconds{60});

// Registers the program's resources once per test program.
void EnsurePanelResources();
