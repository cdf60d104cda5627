// SPDX-License-Identifier: MIT
// What the window does with the window system's events: closing, painting while minimised, and
// its timers.
#include <QCloseEvent>
#include <QPainter>

#include "platform/ui/WindowGeometry.h"
#include "platform/ui/qt/DialogWidget.h"

namespace platform::qt {
namespace {

// Turns closing and timer events into calls of the dialog's handlers, and paints the window icon
// while the window is minimised. A close request only reports a cancel; ending the run is left to
// EndDialog.
constexpr int kSystemIconSize = 32;

}  // namespace

void DialogWidget::reject() {
    m_events.OnCancel();
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // An accepted close event would let Qt hide the window while Run is still waiting in its loop.
    event->ignore();
    m_events.OnCancel();
}

void DialogWidget::paintEvent(QPaintEvent* event) {
    if (!isMinimized()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const PixelPoint corner =
        MinimisedIconOrigin({width(), height()}, {kSystemIconSize, kSystemIconSize});
    windowIcon().paint(&painter, QRect(corner.x, corner.y, kSystemIconSize, kSystemIconSize));
}

void DialogWidget::timerEvent(QTimerEvent* event) {
    const auto timer = m_timers.find(event->timerId());
    if (timer == m_timers.end()) {
        QDialog::timerEvent(event);
        return;
    }
    // The id is passed by value, so the handler may kill this very timer.
    m_events.OnTimer(timer->second);
}

}  // namespace platform::qt
