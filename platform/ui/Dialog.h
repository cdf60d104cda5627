// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BusyCursor.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NotificationBlocker.h"

class QEventLoop;

namespace platform {

class DialogKeyboard;

// A modal dialog built from a registered template. The window and its controls exist only
// while DoModal runs; the handlers below are what a derived dialog replaces.
class Dialog : public QDialog {
  public:
    using NotificationBlocker = platform::NotificationBlocker;
    using BusyCursor = platform::BusyCursor;

    explicit Dialog(int templateId, QWidget* parent = nullptr);
    ~Dialog() override;

    // Builds the window, runs it until EndDialog and tears it down again. Returns the result
    // given to EndDialog, or -1 when the template is missing or the window cannot be made.
    // While the run goes on, QDialog::result() is 0; from EndDialog on it is the result given.
    int DoModal();
    void EndDialog(int result);

    QWidget* GetDlgItem(int id) const;
    QString GetItemText(int id) const;
    QString GetItemText(int id, int maxChars) const;
    int GetItemTextLength(int id) const;
    void SetItemText(int id, const QString& text);
    QString GetEditLine(int id, int maxChars) const;  // the first line, at most maxChars
    void SetFocusToItem(int id);
    void SelectAllText(int id);
    // A box owned by this dialog; the caption defaults to the application name.
    void ShowMessage(const QString& text, MessageIcon icon, const QString& caption = {});
    bool SetTimer(unsigned id, int milliseconds);  // replaces a running timer of the same id
    void KillTimer(unsigned id);
    void SetIcons(const QIcon& icon);
    std::vector<QWidget*> Controls() const;

    void reject() override;  // the cancel action, as Esc and the close box

  protected:
    virtual bool OnInitDialog();  // focuses the first tab stop
    virtual void OnOK();          // EndDialog(1)
    virtual void OnCancel();      // EndDialog(2)
    virtual void OnCommand(int controlId);
    virtual void OnTimer(unsigned timerId);
    virtual void OnDestroyWindow();
    virtual void OnHelp();  // opens the help, or says that it cannot

    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void CreateControls(const DialogTemplate& dialogTemplate);
    void PlaceCentred();
    void RunModalLoop();
    void DestroyControls();

    int m_templateId;
    std::vector<DialogControl> m_controls;
    std::map<int, QWidget*> m_controlsById;  // found for every refresh: no walk through them all
    std::unique_ptr<DialogKeyboard> m_keyboard;
    std::map<int, unsigned> m_timers;  // toolkit timer id -> our timer id
    std::optional<int> m_result;
    QEventLoop* m_loop = nullptr;
};

// Tests: while set, DoModal finds the template but cannot make the window.
void SetWindowCreationFailsForTests(bool fails);

}  // namespace platform
