// SPDX-License-Identifier: MIT
#include "platform/ui/qt/DialogKeyboard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/FocusNavigation.h"

namespace platform::qt {
namespace {

// The letter after the first single '&' of a caption ("&&" is a literal ampersand).
QChar MnemonicOf(const QString& text) {
    // Stopping one short of the end keeps text[i + 1] valid; a lone '&' at the very end names no
    // letter.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toUpper();
            }
            // Steps over the second '&' of a pair, so that it is not taken for the start of a
            // mnemonic: "A&&B &C" gives 'C', not 'B'.
            ++i;
        }
    }
    return {};
}

// One slot per control in the same order, so an index found by the navigation functions also
// indexes m_controls. It is rebuilt for each move because controls can be enabled or disabled in
// between.
std::vector<NavigationSlot> SlotsOf(const std::vector<DialogControl>& controls) {
    std::vector<NavigationSlot> order;
    order.reserve(controls.size());
    for (const DialogControl& control : controls) {
        const bool focusable =
            control.widget->focusPolicy() != Qt::NoFocus && control.widget->isEnabled();
        order.push_back({control.layout.style, focusable});
    }
    return order;
}

}  // namespace

DialogKeyboard::DialogKeyboard(QWidget* window, const std::vector<DialogControl>& controls,
                               Actions actions)
    : m_window(window), m_controls(controls), m_actions(std::move(actions)) {}

void DialogKeyboard::FocusControl(QWidget* control, Qt::FocusReason reason) {
    control->setFocus(reason);
    // With the whole text selected, the next typed character replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    }
}

void DialogKeyboard::FocusFirstTabStop() {
    // -1 stands for no current control; a negative result means there is no tab stop, and the
    // focus stays as it is.
    const int first = NextTabStop(SlotsOf(m_controls), -1, true);
    if (first >= 0) {
        FocusControl(m_controls[first].widget, Qt::TabFocusReason);
    }
}

bool DialogKeyboard::eventFilter(QObject*, QEvent* event) {
    // Returning true from an event filter stops the event, so a key handled here never reaches the
    // widget.
    return event->type() == QEvent::KeyPress && HandleKey(*static_cast<QKeyEvent*>(event));
}

bool DialogKeyboard::HandleKey(const QKeyEvent& event) {
    // Drops other flags such as KeypadModifier, which would make the comparisons with NoModifier
    // fail.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int current = FocusedIndex();
    auto* button = current >= 0 ? qobject_cast<QPushButton*>(m_controls[current].widget) : nullptr;
    switch (event.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
                return false;
            }
            // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both move backwards.
            MoveTab(event.key() == Qt::Key_Tab && (modifiers & Qt::ShiftModifier) == 0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the focused push button, and counts as OK when the focus is anywhere
            // else.
            if (button != nullptr) {
                button->click();
            } else {
                m_actions.ok();
            }
            return true;
        case Qt::Key_Escape:
            m_actions.cancel();
            return true;
        case Qt::Key_F1:
            if (modifiers == Qt::NoModifier) {
                m_actions.help();
            }
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Off a push button the arrows go on to the widget, where an edit uses them to move
            // its cursor. Past this test current is a valid index, as MoveInGroup needs.
            if (button == nullptr || modifiers != Qt::NoModifier) {
                return false;
            }
            MoveInGroup(current, event.key() == Qt::Key_Right || event.key() == Qt::Key_Down);
            return true;
        default:
            if (modifiers == Qt::ControlModifier && event.key() >= Qt::Key_A &&
                event.key() <= Qt::Key_Z && m_actions.controlLetter) {
                // Ctrl+C, for example, is passed as 'A' + 2 = 'C'. The callback's result decides
                // whether the key is consumed or goes on to the focused widget.
                return m_actions.controlLetter(static_cast<char>('A' + (event.key() - Qt::Key_A)));
            }
            return HandleMnemonic(event, button != nullptr);
    }
}

bool DialogKeyboard::HandleMnemonic(const QKeyEvent& event, bool onPushButton) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Alt with a letter works wherever the focus is. The letter alone, with or without Shift,
    // works only from a push button, since in an edit it is text to be typed.
    const bool withAlt = modifiers == Qt::AltModifier;
    const bool alone = onPushButton && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    // Leaves out Space, with which a focused button is pressed, and keys beyond ASCII, among them
    // the function and editing keys.
    if (!(withAlt || alone) || event.key() <= Qt::Key_Space || event.key() > Qt::Key_AsciiTilde) {
        return false;
    }
    const QChar letter = QChar(event.key()).toUpper();
    for (const DialogControl& control : m_controls) {
        auto* button = qobject_cast<QPushButton*>(control.widget);
        // The first button in the order of m_controls wins when two share a letter. A caption
        // without a mnemonic yields a null QChar, which equals no key let through above.
        if (button != nullptr && MnemonicOf(button->text()) == letter) {
            button->click();
            return true;
        }
    }
    return false;
}

int DialogKeyboard::FocusedIndex() const {
    const QWidget* focus = m_window->focusWidget();
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].widget == focus) {
            return static_cast<int>(i);
        }
    }
    // Nothing has the focus, or a widget that is not in the list has it.
    return -1;
}

void DialogKeyboard::MoveTab(bool forward) {
    const std::vector<NavigationSlot> order = SlotsOf(m_controls);
    // A FocusedIndex of -1 is passed on as it is, the same start FocusFirstTabStop uses.
    const int next = NextTabStop(order, FocusedIndex(), forward);
    if (next >= 0) {
        FocusControl(m_controls[next].widget,
                     forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

void DialogKeyboard::MoveInGroup(int current, bool forward) {
    const std::vector<NavigationSlot> order = SlotsOf(m_controls);
    const int next = NextInGroup(order, current, forward);
    // Getting the same index back means there is nowhere else to go, so the focus is not set
    // again.
    if (next != current) {
        FocusControl(m_controls[next].widget, Qt::OtherFocusReason);
    }
}

}  // namespace platform::qt
