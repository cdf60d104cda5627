// SPDX-License-Identifier: MIT
// The operator at the Qt window: keys as Qt's key events, typed through QTest.
#include "tests/panel/PanelOperator.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include "tests/panel/qt/PanelWidgets.h"

namespace {

QWidget* KeyTarget(CIoPanelDlg& panel) {
    QDialog* window = Window(panel);
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

}  // namespace

void PressKey(CIoPanelDlg& panel, OperatorKey key) {
    QTest::keyClick(KeyTarget(panel), key == OperatorKey::Return ? Qt::Key_Return : Qt::Key_Escape);
}

void TypeInto(CIoPanelDlg& panel, int controlId, const std::string& text) {
    auto* edit = qobject_cast<QLineEdit*>(Control(panel, controlId));
    if (edit == nullptr) {
        return;
    }
    panel.SetFocusToItem(controlId);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
}

void PressCloseBox(CIoPanelDlg& panel) {
    Window(panel)->close();
}

std::string SelectedText(const CIoPanelDlg& panel, int controlId) {
    const auto* edit = qobject_cast<const QLineEdit*>(Control(panel, controlId));
    return edit != nullptr ? edit->selectedText().toStdString() : std::string();
}

struct EventLoopProbe::Timer {
    QTimer timer;
};

EventLoopProbe::EventLoopProbe() : m_timer(std::make_unique<Timer>()), m_last(Clock::now()) {
    QObject::connect(&m_timer->timer, &QTimer::timeout, [this] { Tick(); });
    m_timer->timer.start(5);
}

EventLoopProbe::~EventLoopProbe() = default;
