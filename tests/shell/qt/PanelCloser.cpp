// SPDX-License-Identifier: MIT
#include "tests/shell/PanelCloser.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace {

// Closes the program's panel from a timer that fires every 10 ms, also inside the panel's own
// modal loop. Each tick looks for a visible panel among the top-level widgets, notes it and
// rejects it.
QDialog* VisiblePanel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CIoPanelDlg*>(platform::qt::DialogWindowOf(widget)) != nullptr &&
            widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

}  // namespace

struct PanelCloser::Watch {
    QTimer poll;
};

PanelCloser::PanelCloser() : m_watch(std::make_unique<Watch>()) {
    QObject::connect(&m_watch->poll, &QTimer::timeout, [this] {
        if (QDialog* panel = VisiblePanel()) {
            m_panelWasShown = true;
            panel->reject();
        }
    });
    m_watch->poll.start(10);
}

// Defined here because unique_ptr needs the complete Watch to delete it; that also stops the
// timer.
PanelCloser::~PanelCloser() = default;

bool PanelCloser::PanelOnScreen() {
    return VisiblePanel() != nullptr;
}
