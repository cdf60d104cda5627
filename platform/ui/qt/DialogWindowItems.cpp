// SPDX-License-Identifier: MIT
// The toolkit-free dialog's controls on Qt. The record's byte strings become display text with
// the locale's encoding, and back.
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/qt/ControlText.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace platform {
namespace {

std::string Bytes(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

}  // namespace

std::string DialogWindow::GetItemText(int id) const {
    return Bytes(qt::ControlText(qt::ControlOf(*this, id)));
}

std::string DialogWindow::GetItemText(int id, int maxChars) const {
    return Bytes(qt::ControlText(qt::ControlOf(*this, id)).left(std::max(maxChars, 0)));
}

std::string DialogWindow::GetEditLine(int id, int maxChars) const {
    const QString text = qt::ControlText(qt::ControlOf(*this, id));
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) {
        ++end;
    }
    return Bytes(text.left(std::min<qsizetype>(end, std::max(maxChars, 0))));
}

// No signal of the control reaches anyone while the program writes: a text written here is no
// change made by the operator.
void DialogWindow::SetItemText(int id, std::string_view text) {
    if (QWidget* control = qt::ControlOf(*this, id)) {
        const QSignalBlocker quiet(control);
        qt::SetControlText(
            control, QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void DialogWindow::SetFocusToItem(int id) {
    if (QWidget* control = qt::ControlOf(*this, id)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void DialogWindow::SelectAllText(int id) {
    if (auto* edit = qobject_cast<QLineEdit*>(qt::ControlOf(*this, id))) {
        edit->selectAll();
    }
}

}  // namespace platform
