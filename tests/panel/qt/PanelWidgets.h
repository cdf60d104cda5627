// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/qt/WidgetAccess.h"

// The panel's window and its controls on Qt, while it is open.
inline QDialog* Window(const CIoPanelDlg& panel) {
    return platform::qt::WindowOf(panel);
}
inline QWidget* Control(const CIoPanelDlg& panel, int id) {
    return platform::qt::ControlOf(panel, id);
}
