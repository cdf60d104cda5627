// SPDX-License-Identifier: MIT
#include "platform/ui/Dialog.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/DialogKeyboard.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Resources.h"

namespace platform {
namespace {

bool g_windowCreationFails = false;

}  // namespace

void SetWindowCreationFailsForTests(bool fails) {
    g_windowCreationFails = fails;
}

Dialog::Dialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {}

Dialog::~Dialog() = default;

int Dialog::DoModal() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    if (g_windowCreationFails) {
        OnDestroyWindow();
        return -1;
    }
    m_result.reset();
    setResult(0);
    CreateControls(*dialogTemplate);
    // As on the platform we stand in for: true from the initialisation leaves the focus to
    // the dialog, which gives it to the first tab stop.
    if (OnInitDialog()) {
        m_keyboard->FocusFirstTabStop();
    }
    PlaceCentred();
    if (!m_result) {
        show();
        RunModalLoop();
    }
    hide();
    OnDestroyWindow();
    DestroyControls();
    return *m_result;
}

void Dialog::EndDialog(int result) {
    m_result = result;
    setResult(result);
    if (m_loop != nullptr) {
        m_loop->exit();
    }
}

void Dialog::CreateControls(const DialogTemplate& dialogTemplate) {
    setWindowTitle(QString::fromLocal8Bit(dialogTemplate.caption));
    // A dialog without an owner is the application's main window: a window of its own with a
    // taskbar button, which X11 would deny a dialog (made transient for the application), and
    // with no other window to block. An owned dialog blocks its owner.
    const bool owned = parentWidget() != nullptr;
    setWindowFlags((owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(owned ? Qt::WindowModal : Qt::NonModal);
    const QFont font = DialogFont(dialogTemplate);
    setFont(font);
    const BaseUnits base = BaseUnitsOf(font);
    setFixedSize(HorizontalUnitsToPixels(dialogTemplate.cx, base),
                 VerticalUnitsToPixels(dialogTemplate.cy, base));

    int position = 0;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, ++position, base, this);
        m_controls.push_back({control, widget});
        if (control.id != kNoControlId) {
            m_controlsById.emplace(control.id, widget);
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int id = control.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        }
    }
    // Group boxes are drawn around other controls, never over them.
    for (const DialogControl& control : m_controls) {
        if (qobject_cast<QGroupBox*>(control.widget) != nullptr) {
            control.widget->lower();
        }
    }
    m_keyboard = std::make_unique<DialogKeyboard>(
        this, m_controls,
        DialogKeyboard::Actions{[this] { OnOK(); }, [this] { OnCancel(); }, [this] { OnHelp(); }});
    installEventFilter(m_keyboard.get());
    for (const DialogControl& control : m_controls) {
        control.widget->installEventFilter(m_keyboard.get());
    }
}

void Dialog::PlaceCentred() {
    // With its native window made, the window knows the size of its frame, which counts.
    winId();
    const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    move(CentredPosition(frameGeometry().size(), target->availableGeometry()));
}

void Dialog::RunModalLoop() {
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void Dialog::DestroyControls() {
    for (const auto& [toolkitId, id] : m_timers) {
        killTimer(toolkitId);
    }
    m_timers.clear();
    removeEventFilter(m_keyboard.get());
    m_keyboard.reset();
    for (const DialogControl& control : m_controls) {
        delete control.widget;
    }
    m_controls.clear();
    m_controlsById.clear();
}

}  // namespace platform
