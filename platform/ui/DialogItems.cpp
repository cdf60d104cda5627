// SPDX-License-Identifier: MIT
#include <QLineEdit>

#include "platform/ui/ControlText.h"
#include "platform/ui/Dialog.h"

// The operations on a running dialog's controls, timers, icons and messages.
namespace platform {

// Reaches a running dialog's controls by template id through GetDlgItem, which gives null for an
// id without a control; the operations that change a control or its focus then do nothing. The
// texts are read through ControlText, and the length, the shortened text and the edit line are all
// cut from that one reading. Timers live in a map from Qt's id to the caller's, which timerEvent
// searches to call OnTimer.
QWidget* Dialog::GetDlgItem(int id) const {
    const auto found = m_controlsById.find(id);
    return found != m_controlsById.end() ? found->second : nullptr;
}

QString Dialog::GetItemText(int id) const {
    return ControlText(GetDlgItem(id));
}

QString Dialog::GetItemText(int id, int maxChars) const {
    // QString::left takes a negative count as the whole string, so a negative limit is raised to 0
    // and gives an empty text.
    return GetItemText(id).left(std::max(maxChars, 0));
}

int Dialog::GetItemTextLength(int id) const {
    return static_cast<int>(GetItemText(id).size());
}

void Dialog::SetItemText(int id, const QString& text) {
    if (QWidget* control = GetDlgItem(id)) {
        SetControlText(control, text);
    }
}

QString Dialog::GetEditLine(int id, int maxChars) const {
    const QString text = GetItemText(id);
    qsizetype end = 0;
    // Either break character ends the line: "ab\r\ncd" stops at 2 and gives "ab", or "a" when
    // maxChars is 1.
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) {
        ++end;
    }
    return text.left(std::min<qsizetype>(end, std::max(maxChars, 0)));
}

void Dialog::SetFocusToItem(int id) {
    if (QWidget* control = GetDlgItem(id)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void Dialog::SelectAllText(int id) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
        edit->selectAll();
    }
}

void Dialog::ShowMessage(const QString& text, MessageIcon icon, const QString& caption) {
    ShowMessageBox({text, caption.isEmpty() ? ApplicationName() : caption, icon, this});
}

bool Dialog::SetTimer(unsigned id, int milliseconds) {
    // Killing first keeps at most one entry per caller's id, which lets KillTimer stop at its
    // first match.
    KillTimer(id);
    const int toolkitId = startTimer(milliseconds);
    if (toolkitId == 0) {
        return false;
    }
    m_timers.emplace(toolkitId, id);
    return true;
}

void Dialog::KillTimer(unsigned id) {
    for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer) {
        if (timer->second == id) {
            killTimer(timer->first);
            m_timers.erase(timer);
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

void Dialog::SetIcons(const QIcon& icon) {
    setWindowIcon(icon);
}

std::vector<QWidget*> Dialog::Controls() const {
    std::vector<QWidget*> widgets;
    widgets.reserve(m_controls.size());
    for (const DialogControl& control : m_controls) {
        widgets.push_back(control.widget);
    }
    return widgets;
}

}  // namespace platform
