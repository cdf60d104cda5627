// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/qt/ControlFactory.h"

class QEventLoop;

namespace platform::qt {

class DialogKeyboard;

// What a running DialogWidget reports, in the handlers' words.
class DialogEvents {
  public:
    virtual bool OnInitDialog() = 0;
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;
    virtual void OnCommand(int controlId) = 0;
    virtual void OnEditChanged(int controlId) = 0;
    virtual void OnTimer(unsigned timerId) = 0;
    virtual void OnHelp() = 0;
    virtual void OnDestroyWindow() = 0;

  protected:
    ~DialogEvents() = default;
};

// The window of a DialogWindow on Qt: made from its template, run modally until EndDialog, then
// torn down. It lives only while the DialogWindow runs.
class DialogWidget : public QDialog {
  public:
    DialogWidget(const DialogTemplate& dialogTemplate, DialogEvents& events);
    ~DialogWidget() override;

    // Builds the controls, initialises, runs until EndDialog, hides the window and reports its
    // destruction while the controls still exist. Returns the result given to EndDialog.
    // While the run goes on, QDialog::result() is 0; from EndDialog on it is the result given.
    int Run();
    void EndDialog(int result);

    QWidget* Control(int id) const;              // nullptr when the template has no such id
    int ControlId(const QWidget* widget) const;  // kNoControlId for none of the controls
    std::vector<QWidget*> Controls() const;

    // The window's menu on its background and its Ctrl+letter shortcuts, for every run.
    void AddMenuAndShortcuts(const std::vector<DialogWindow::MenuEntry>& entries,
                             const std::vector<DialogWindow::Shortcut>& shortcuts);

    bool SetTimer(unsigned id, int milliseconds);  // replaces a running timer of the same id
    void KillTimer(unsigned id);

    void reject() override;  // the cancel action, as Esc and the close box

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void CreateControls();
    void PlaceCentred();
    void DestroyControls();

    const DialogTemplate& m_template;
    DialogEvents& m_events;
    std::vector<DialogControl> m_controls;
    std::map<int, QWidget*> m_controlsById;  // found for every refresh: no walk through them all
    std::unique_ptr<DialogKeyboard> m_keyboard;
    std::vector<DialogWindow::Shortcut> m_shortcuts;
    std::map<int, unsigned> m_timers;  // toolkit timer id -> our timer id
    std::optional<int> m_result;
    QEventLoop* m_loop = nullptr;
};

}  // namespace platform::qt
