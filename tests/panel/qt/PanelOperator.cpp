// SPDX-License-Identifier: MIT
// The operator at the Qt window: keys as Qt's key events, typed through QTest.
#include "tests/panel/PanelOperator.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/ui/qt/ToolWidget.h"
#include "tests/panel/qt/PanelWidgets.h"

namespace {

// There is no default label: a value outside the listed ones drops out of the switch and becomes
// Key_unknown. Qt tells the main Return key from the keypad's Enter, so they stay separate here.
Qt::Key QtKey(OperatorKey key) {
    switch (key) {
        case OperatorKey::Return:
            return Qt::Key_Return;
        case OperatorKey::Escape:
            return Qt::Key_Escape;
        case OperatorKey::Enter:
            return Qt::Key_Enter;
        case OperatorKey::Space:
            return Qt::Key_Space;
        case OperatorKey::Tab:
            return Qt::Key_Tab;
    }
    return Qt::Key_unknown;
}

// A window's focusWidget() is the child that holds the focus within that window, even while the
// window is not the active one. With no such child the key goes to the window itself.
QWidget* KeyTarget(CIoPanelDlg& panel) {
    QDialog* window = Window(panel);
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

}  // namespace

void PressKey(CIoPanelDlg& panel, OperatorKey key) {
    QTest::keyClick(KeyTarget(panel), QtKey(key));
}

// Does nothing if the control is not a line edit. The old contents are selected first, so the
// typed keys replace them; an empty `text` sends no key and leaves the old contents selected.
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

// Gives an empty string both when nothing is selected and when the control is not a line edit.
std::string SelectedText(const CIoPanelDlg& panel, int controlId) {
    const auto* edit = qobject_cast<const QLineEdit*>(Control(panel, controlId));
    return edit != nullptr ? edit->selectedText().toStdString() : std::string();
}

// Compares control ids from before and after the key, so it returns false when the focus stayed
// where it was.
bool PressShiftTab(CIoPanelDlg& panel) {
    const int before = FocusedControl(panel);
    QTest::keyClick(KeyTarget(panel), Qt::Key_Tab, Qt::ShiftModifier);
    return FocusedControl(panel) != before;
}

// Each control's object name is "ctl" and its id.
int FocusedControl(const CIoPanelDlg& panel) {
    // For example "ctl1003" gives 1003. No focus, a name without the prefix or a tail that is no
    // number gives 0.
    const QWidget* focus = Window(panel)->focusWidget();
    const QString name = focus != nullptr ? focus->objectName() : QString();
    return name.startsWith("ctl") ? name.mid(3).toInt() : 0;
}

// An unfinished dialog has result 0, and RunPanel makes the same test before it ends a run with 2.
// A run ended with 0 would still count as open.
bool PanelStillOpen(const CIoPanelDlg& panel) {
    return Window(panel)->result() == 0;
}

void PressConnect(CIoPanelDlg& panel) {
    QTest::keyClick(KeyTarget(panel), Qt::Key_C, Qt::AltModifier);
}

void PressHelpKey(CIoPanelDlg& panel) {
    QTest::keyClick(KeyTarget(panel), Qt::Key_F1);
}

void PressControlKey(CIoPanelDlg& panel, char letter) {
    // Qt's letter keys are consecutive, so 'C' is Key_A + 2, which is Key_C. The letter must be a
    // capital from 'A' to 'Z'.
    QTest::keyClick(KeyTarget(panel), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')),
                    Qt::ControlModifier);
}

// Same key mapping as for the panel, but a tool window without a widget gets no key at all.
void PressControlKey(platform::ToolWindow& window, char letter) {
    QWidget* widget = platform::qt::WidgetOf(window);
    if (widget == nullptr) {
        return;
    }
    QWidget* target = widget->focusWidget() != nullptr ? widget->focusWidget() : widget;
    QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
}

std::string WindowTitle(const platform::ToolWindow& window) {
    const QWidget* widget = platform::qt::WidgetOf(window);
    return widget != nullptr ? widget->windowTitle().toStdString() : std::string();
}

bool WindowShown(const platform::ToolWindow& window) {
    const QWidget* widget = platform::qt::WidgetOf(window);
    return widget != nullptr && widget->isVisible();
}

void PressCloseBox(platform::ToolWindow& window) {
    if (QWidget* widget = platform::qt::WidgetOf(window)) {
        widget->close();
    }
}

// The QPointer turns null when the answered window is deleted, so Look can ask after it on a later
// tick.
struct WindowAnswer::Timer {
    QTimer timer;
    QPointer<QWidget> window;  // the one answered
};

// Looks for the window every 50 ms. A timer still fires inside a modal dialog's own event loop,
// where the code that opened the dialog is blocked. The callback holds `this`, so the object must
// stay at its address.
WindowAnswer::WindowAnswer(std::string title, std::string text, OperatorKey key)
    : m_timer(std::make_unique<Timer>()),
      m_title(std::move(title)),
      m_text(std::move(text)),
      m_key(key) {
    QObject::connect(&m_timer->timer, &QTimer::timeout, [this] { Look(); });
    m_timer->timer.start(50);
}

// Defined here because unique_ptr needs the complete Timer to delete it. Destroying the timer also
// ends the calls to Look.
WindowAnswer::~WindowAnswer() = default;

namespace {

void PressAnswerKey(QWidget& window, OperatorKey key) {
    QWidget* focus = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QTest::keyClick(focus, QtKey(key));
}

}  // namespace

// A field with a completer leaves Return and Esc to the completer's list while that shows, which
// the file dialog's shows as its folder's files come in: the key is pressed again, as an operator
// would, until that window has gone.
void WindowAnswer::Look() {
    if (m_answered) {
        // The answered window is gone or hidden, so the work is done: one object answers one
        // window.
        if (m_timer->window == nullptr || !m_timer->window->isVisible()) {
            m_timer->timer.stop();
            return;
        }
        // The file dialog may have put a name of its own in the field as its folder came in.
        auto* name = m_timer->window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A window without a field of this name skips the repair and just gets the key again.
        if (name != nullptr && name->text() != QString::fromStdString(m_text)) {
            name->setFocus();
            name->selectAll();
            name->insert(QString::fromStdString(m_text));
        }
        PressAnswerKey(*m_timer->window, m_key);
        return;
    }
    // Takes the first visible window whose title begins with m_title.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() ||
            !window->windowTitle().startsWith(QString::fromStdString(m_title))) {
            continue;
        }
        QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
        // Records what the field held before it is overwritten, then selects it so that the answer
        // replaces it.
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            m_focusInEdit = true;
            m_focusedText = edit->text().toStdString();
            m_focusedName = edit->accessibleName().toStdString();
            edit->selectAll();
        }
        // Into a file dialog the path goes in one piece, as pasted: each typed character would
        // set its completion and its folder's listing going.
        if (auto* edit = qobject_cast<QLineEdit*>(focus);
            edit != nullptr && qobject_cast<QFileDialog*>(window) != nullptr) {
            edit->insert(QString::fromStdString(m_text));
        } else {
            QTest::keyClicks(focus, QString::fromStdString(m_text));
        }
        // Set before the key is pressed, because the key may run a nested event loop in which the
        // timer calls Look again. That call must find the window answered and not type the text a
        // second time.
        m_answered = true;
        m_timer->window = window;
        PressAnswerKey(*window, m_key);
        // Leaves the loop at once, as the key may have deleted windows that are still in the list.
        return;
    }
}

struct EventLoopProbe::Timer {
    QTimer timer;
};

// Ticks every 5 ms while an event loop runs. m_last starts at the time of construction, so the
// first tick already has an earlier time to refer to.
EventLoopProbe::EventLoopProbe() : m_timer(std::make_unique<Timer>()), m_last(Clock::now()) {
    QObject::connect(&m_timer->timer, &QTimer::timeout, [this] { Tick(); });
    m_timer->timer.start(5);
}

EventLoopProbe::~EventLoopProbe() = default;
