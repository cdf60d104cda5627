// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <chrono>
#include <functional>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/qt/WidgetAccess.h"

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

// The panel's window and its controls on Qt, while it is open.
inline QDialog* Window(const CIoPanelDlg& panel) {
    return platform::qt::WindowOf(panel);
}
inline QWidget* Control(const CIoPanelDlg& panel, int id) {
    return platform::qt::ControlOf(panel, id);
}
