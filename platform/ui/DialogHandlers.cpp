// SPDX-License-Identifier: MIT
#include <QCloseEvent>
#include <QPainter>

#include "platform/ui/Dialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"

// What a dialog does by default with its commands and with the window's events.
namespace platform {
namespace {

// Turns the window's events into calls of the virtual handlers, whose defaults end the run through
// EndDialog, launch the help or do nothing. Both reject and closeEvent lead to OnCancel, so a
// derived dialog replaces that one handler to change what closing does.
constexpr QSize kSystemIconSize{32, 32};

}  // namespace

bool Dialog::OnInitDialog() {
    return true;
}

void Dialog::OnOK() {
    EndDialog(1);
}

void Dialog::OnCancel() {
    EndDialog(2);
}

void Dialog::OnCommand(int) {}

void Dialog::OnTimer(unsigned) {}

void Dialog::OnDestroyWindow() {}

void Dialog::OnHelp() {
    if (!LaunchHelp()) {
        ShowMessage(QStringLiteral("Failed to launch help."), MessageIcon::Exclamation);
    }
}

void Dialog::reject() {
    OnCancel();
}

void Dialog::closeEvent(QCloseEvent* event) {
    // An accepted close would make Qt hide the window at once; ignored, it stays until OnCancel
    // ends the run, if it does.
    event->ignore();
    OnCancel();
}

void Dialog::paintEvent(QPaintEvent* event) {
    if (!isMinimized()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect iconArea(MinimisedIconPosition(size(), kSystemIconSize), kSystemIconSize);
    windowIcon().paint(&painter, iconArea);
}

void Dialog::timerEvent(QTimerEvent* event) {
    // Qt reports its own timer id, and the map turns it into the one given to SetTimer.
    const auto timer = m_timers.find(event->timerId());
    if (timer == m_timers.end()) {
        QDialog::timerEvent(event);
        return;
    }
    OnTimer(timer->second);
}

}  // namespace platform
