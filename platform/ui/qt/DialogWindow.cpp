// SPDX-License-Identifier: MIT
// The toolkit-free dialog on Qt: a DialogWidget made for each modal run.
#include "platform/ui/DialogWindow.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/ui/qt/DialogWidget.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace platform {
namespace qt {

// The window of one dialog; it knows its dialog, so that a window found on screen can be too.
// Named rather than file-local: DialogWindow::Native, a member type, holds one.
class OwnedWidget : public DialogWidget {
  public:
    OwnedWidget(const DialogTemplate& dialogTemplate, DialogEvents& events, DialogWindow& owner)
        : DialogWidget(dialogTemplate, events), owner(owner) {}
    DialogWindow& owner;
};

}  // namespace qt

// Hands the window's events to the dialog's handlers.
struct DialogWindow::Native final : qt::DialogEvents {
    explicit Native(DialogWindow& owner) : owner(owner) {}
    ~Native() {
        if (busy) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    bool OnInitDialog() override { return owner.OnInitDialog(); }
    void OnOK() override { owner.OnOK(); }
    void OnCancel() override { owner.OnCancel(); }
    void OnCommand(int controlId) override { owner.OnCommand(controlId); }
    void OnEditChanged(int controlId) override { owner.OnEditChanged(controlId); }
    void OnTimer(unsigned timerId) override { owner.OnTimer(timerId); }
    void OnHelp() override { owner.OnHelp(); }
    void OnDestroyWindow() override { owner.OnDestroyWindow(); }

    DialogWindow& owner;
    std::unique_ptr<qt::OwnedWidget> widget;  // while the window exists
    bool busy = false;
};

DialogWindow::DialogWindow(int templateId)
    : m_templateId(templateId), m_native(std::make_unique<Native>(*this)) {}

DialogWindow::~DialogWindow() = default;

int DialogWindow::RunWindow(const DialogTemplate& dialogTemplate) {
    m_native->widget = std::make_unique<qt::OwnedWidget>(dialogTemplate, *m_native, *this);
    m_native->widget->AddMenuAndShortcuts(m_menuEntries, m_shortcuts);
    const int result = m_native->widget->Run();
    m_native->widget.reset();
    return result;
}

void DialogWindow::EndDialog(int result) {
    if (m_native->widget) {
        m_native->widget->EndDialog(result);
    }
}

bool DialogWindow::IsOpen() const {
    return m_native->widget != nullptr;
}

// On Qt the window's handle is its widget.
std::uintptr_t DialogWindow::WindowHandle() const {
    return reinterpret_cast<std::uintptr_t>(m_native->widget.get());
}

int DialogWindow::FocusedItemId() const {
    const auto& widget = m_native->widget;
    return widget ? widget->ControlId(widget->focusWidget()) : kNoControlId;
}

bool DialogWindow::SetTimer(unsigned id, std::chrono::milliseconds interval) {
    return m_native->widget && m_native->widget->SetTimer(id, static_cast<int>(interval.count()));
}

void DialogWindow::KillTimer(unsigned id) {
    if (m_native->widget) {
        m_native->widget->KillTimer(id);
    }
}

void DialogWindow::SetIcons(const Icon& icon) {
    if (m_native->widget) {
        m_native->widget->setWindowIcon(qt::QIconOf(icon));
    }
}

// Over the whole program, as the window system shows an application at work.
void DialogWindow::ShowBusy(bool busy) {
    if (busy == m_native->busy) {
        return;
    }
    m_native->busy = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

QDialog* qt::WindowOf(const DialogWindow& dialog) {
    return dialog.GetNative().widget.get();
}

QWidget* qt::ControlOf(const DialogWindow& dialog, int id) {
    const auto& widget = dialog.GetNative().widget;
    return widget ? widget->Control(id) : nullptr;
}

std::vector<QWidget*> qt::ControlsOf(const DialogWindow& dialog) {
    const auto& widget = dialog.GetNative().widget;
    return widget ? widget->Controls() : std::vector<QWidget*>{};
}

DialogWindow* qt::DialogWindowOf(const QWidget* window) {
    const auto* owned = dynamic_cast<const qt::OwnedWidget*>(window);
    return owned != nullptr ? &owned->owner : nullptr;
}

}  // namespace platform
