// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QIcon>
#include <vector>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/Icon.h"

// The Qt widgets behind the toolkit-free dialog, for the Qt backend's own code and for the tests
// and benchmarks that drive the real window on Qt.
namespace platform::qt {

// The dialog's window while it is open, else nullptr.
QDialog* WindowOf(const DialogWindow& dialog);
// A control of the open window by its id; nullptr when closed or when there is no such id.
QWidget* ControlOf(const DialogWindow& dialog, int id);
// Every control in template order; empty while closed.
std::vector<QWidget*> ControlsOf(const DialogWindow& dialog);
// The dialog whose window `window` is, or nullptr.
DialogWindow* DialogWindowOf(const QWidget* window);

const QIcon& QIconOf(const Icon& icon);

}  // namespace platform::qt
