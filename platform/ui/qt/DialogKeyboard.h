// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "platform/ui/qt/ControlFactory.h"

class QKeyEvent;
class QPushButton;

namespace platform::qt {

// The dialog keyboard: Tab order, Enter, Esc, F1, mnemonics and arrow keys, decided here
// rather than by the toolkit so that it behaves the same on every platform. Installed as an
// event filter on the dialog and on each of its controls; owned by the dialog.
class DialogKeyboard : public QObject {
  public:
    struct Actions {
        std::function<void()> ok;      // Enter outside a push button
        std::function<void()> cancel;  // Esc
        std::function<void()> help;    // F1 without Shift, Ctrl or Alt
        // Ctrl plus a letter ('A' to 'Z'): true when the window has a use for it.
        std::function<bool(char letter)> controlLetter;
    };

    DialogKeyboard(QWidget* window, const std::vector<DialogControl>& controls, Actions actions);

    // Moves the focus to a control as the keyboard does: an edit gets its whole text selected.
    static void FocusControl(QWidget* control, Qt::FocusReason reason);
    void FocusFirstTabStop();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool HandleKey(const QKeyEvent& event);
    bool HandleMnemonic(const QKeyEvent& event, bool onPushButton);
    int FocusedIndex() const;
    void MoveTab(bool forward);
    void MoveInGroup(int current, bool forward);

    QWidget* m_window;
    const std::vector<DialogControl>& m_controls;
    Actions m_actions;
};

}  // namespace platform::qt
