// SPDX-License-Identifier: MIT
#include "platform/ui/qt/DialogWidget.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/WindowGeometry.h"
#include "platform/ui/qt/DialogKeyboard.h"
#include "platform/ui/qt/DialogUnits.h"

namespace platform::qt {

// Runs a template-made dialog modally on a local event loop and passes what happens in it to the
// DialogEvents handlers. Run creates the controls, lets the handlers initialise them, waits for
// EndDialog and then destroys the controls, so a lookup by id finds something only in between. The
// controls, the keyboard filter and the timers belong to one run, whereas the shortcuts and the
// menu stay for the next.
DialogWidget::DialogWidget(const DialogTemplate& dialogTemplate, DialogEvents& events)
    : m_template(dialogTemplate), m_events(events) {}

DialogWidget::~DialogWidget() = default;

int DialogWidget::Run() {
    // Cleared before the handlers run, because OnInitDialog may already call EndDialog and an
    // earlier run may have left its result.
    m_result.reset();
    setResult(0);
    CreateControls();
    // As on the platform we stand in for: true from the initialisation leaves the focus to
    // the dialog, which gives it to the first tab stop.
    if (m_events.OnInitDialog()) {
        m_keyboard->FocusFirstTabStop();
    }
    PlaceCentred();
    // A result set during OnInitDialog means that the dialog has ended before it was shown: there
    // was no loop to stop then, so none may be started now.
    if (!m_result) {
        show();
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        // The loop is a local of this block; an EndDialog from OnDestroyWindow must not reach it
        // any more.
        m_loop = nullptr;
    }
    hide();
    m_events.OnDestroyWindow();
    DestroyControls();
    return *m_result;
}

// Only records the result and asks the loop to stop. The controls stay until Run regains control,
// so a handler may go on using them after this call; a second call before then replaces the
// result.
void DialogWidget::EndDialog(int result) {
    m_result = result;
    setResult(result);
    if (m_loop != nullptr) {
        m_loop->exit();
    }
}

void DialogWidget::CreateControls() {
    setWindowTitle(QString::fromLocal8Bit(m_template.caption));
    // A dialog without an owner is the application's main window: a window of its own with a
    // taskbar button, which X11 would deny a dialog (made transient for the application).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QFont font = DialogFont(m_template);
    setFont(font);
    const BaseUnits base = BaseUnitsOf(font);
    setFixedSize(HorizontalUnitsToPixels(m_template.cx, base),
                 VerticalUnitsToPixels(m_template.cy, base));

    int position = 0;
    for (const ControlTemplate& control : m_template.controls) {
        // Positions start at 1 and also count the controls without an id.
        QWidget* widget = CreateControl(control, ++position, base, this);
        m_controls.push_back({control, widget});
        // A control without an id stays in m_controls, for the keyboard and the teardown, but
        // reports nothing and cannot be looked up.
        if (control.id == kNoControlId) {
            continue;
        }
        // For a duplicate id, emplace keeps the first control, which is the one Control() returns;
        // the later one still reports its clicks or edits under that id.
        m_controlsById.emplace(control.id, widget);
        const int id = control.id;
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            connect(button, &QPushButton::clicked, this, [this, id] { m_events.OnCommand(id); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Only the operator's edits (typing, pasting, undo), never a text the program set.
            connect(edit, &QLineEdit::textEdited, this, [this, id] { m_events.OnEditChanged(id); });
        }
    }
    // Group boxes are drawn around other controls, never over them.
    for (const DialogControl& control : m_controls) {
        if (qobject_cast<QGroupBox*>(control.widget) != nullptr) {
            control.widget->lower();
        }
    }
    // The keyboard keeps a reference to m_controls, not a copy, so it has to go before that list
    // is emptied.
    m_keyboard = std::make_unique<DialogKeyboard>(
        this, m_controls,
        DialogKeyboard::Actions{[this] { m_events.OnOK(); }, [this] { m_events.OnCancel(); },
                                [this] { m_events.OnHelp(); },
                                [this](char letter) {
                                    // The list is read at each key press, so it holds whatever
                                    // AddMenuAndShortcuts stored last. The first entry for a
                                    // letter wins.
                                    for (const DialogWindow::Shortcut& shortcut : m_shortcuts) {
                                        if (shortcut.letter == letter) {
                                            m_events.OnCommand(shortcut.commandId);
                                            return true;
                                        }
                                    }
                                    return false;
                                }});
    installEventFilter(m_keyboard.get());
    // Key events go to the control with the focus first, so a filter on the window alone would see
    // them too late.
    for (const DialogControl& control : m_controls) {
        control.widget->installEventFilter(m_keyboard.get());
    }
}

void DialogWidget::AddMenuAndShortcuts(const std::vector<DialogWindow::MenuEntry>& entries,
                                       const std::vector<DialogWindow::Shortcut>& shortcuts) {
    m_shortcuts = shortcuts;
    if (entries.empty()) {
        return;
    }
    // Controls that have no menu of their own (captions, frames) pass the request on to here.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda keeps its own copy of the entries. Each call with entries adds another
    // connection, so a second call would open a second menu per request.
    connect(this, &QWidget::customContextMenuRequested, this, [this, entries](const QPoint& at) {
        QMenu menu(this);
        for (const DialogWindow::MenuEntry& entry : entries) {
            const int id = entry.commandId;
            connect(menu.addAction(QString::fromStdString(entry.text)), &QAction::triggered, this,
                    [this, id] { m_events.OnCommand(id); });
        }
        // exec blocks until the menu closes, which lets the menu live on the stack; a chosen
        // command is handled before it returns.
        menu.exec(mapToGlobal(at));
    });
}

void DialogWidget::PlaceCentred() {
    // With its native window made, the window knows the size of its frame, which counts.
    winId();
    const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect area = target->availableGeometry();
    const QSize outer = frameGeometry().size();
    const PixelPoint origin =
        CentredOrigin({outer.width(), outer.height()},
                      {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()});
    move(origin.x, origin.y);
}

void DialogWidget::DestroyControls() {
    for (const auto& [toolkitId, id] : m_timers) {
        killTimer(toolkitId);
    }
    m_timers.clear();
    // The keyboard goes before the controls it refers to.
    removeEventFilter(m_keyboard.get());
    m_keyboard.reset();
    for (const DialogControl& control : m_controls) {
        // Deleted here rather than left to the parent, or a further run would add its controls to
        // the old ones.
        delete control.widget;
    }
    m_controls.clear();
    m_controlsById.clear();
}

QWidget* DialogWidget::Control(int id) const {
    const auto found = m_controlsById.find(id);
    return found != m_controlsById.end() ? found->second : nullptr;
}

// Accepts nullptr, as when nothing has the focus, and then finds no match. A control made without
// an id gives kNoControlId as well.
int DialogWidget::ControlId(const QWidget* widget) const {
    for (const DialogControl& control : m_controls) {
        if (control.widget == widget) {
            return control.layout.id;
        }
    }
    return kNoControlId;
}

std::vector<QWidget*> DialogWidget::Controls() const {
    std::vector<QWidget*> widgets;
    widgets.reserve(m_controls.size());
    for (const DialogControl& control : m_controls) {
        widgets.push_back(control.widget);
    }
    return widgets;
}

bool DialogWidget::SetTimer(unsigned id, int milliseconds) {
    // The map is keyed by the toolkit's id, so a second timer with our id would not replace the
    // first: both would fire. If the new timer then fails to start, the old one is gone all the
    // same.
    KillTimer(id);
    const int toolkitId = startTimer(milliseconds);
    if (toolkitId == 0) {
        return false;
    }
    m_timers.emplace(toolkitId, id);
    return true;
}

void DialogWidget::KillTimer(unsigned id) {
    for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer) {
        if (timer->second == id) {
            killTimer(timer->first);
            m_timers.erase(timer);
            // SetTimer leaves at most one entry per id, so the search can end here, before the
            // loop would step the erased iterator.
            return;
        }
    }
}

}  // namespace platform::qt
