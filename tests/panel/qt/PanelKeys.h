// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

#include "panel/CIoPanelDlg.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"

// Keys as the operator types them, for the window tests.
namespace window_test {

// Press and release `key` on the panel's focused control, where the keyboard sends it.
inline void PressKey(CIoPanelDlg& panel, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target =
        Window(panel)->focusWidget() != nullptr ? Window(panel)->focusWidget() : Window(panel);
    QTest::keyClick(target, key, modifiers);
}

inline QString FocusedName(const CIoPanelDlg& panel) {
    const QWidget* focus = Window(panel)->focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

inline QString ControlName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

}  // namespace window_test
