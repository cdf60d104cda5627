// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/qt/DialogUnits.h"

class QWidget;

namespace platform::qt {

// One control of a running dialog: its line of the template and the widget made from it.
struct DialogControl {
    ControlTemplate layout;
    QWidget* widget;
};

// "ctl<id>", or "ctl#<position>" (1-based place in the template) for a control without id.
QString ControlObjectName(const ControlTemplate& control, int position);

// Makes the widget for one template line, a child of `parent`, placed and sized in pixels.
QWidget* CreateControl(const ControlTemplate& control, int position, BaseUnits base,
                       QWidget* parent);

}  // namespace platform::qt
