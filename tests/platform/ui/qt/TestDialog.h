// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace ui_test {

// A small dialog: three edits, three buttons of the first keyboard group, a second group of
// three buttons, labels, a group box and a picture. Ids below; -1 marks controls without one.
inline constexpr int kTestTemplateId = 9001;
inline constexpr int kFirstEdit = 1, kPasswordEdit = 2, kReadOnlyEdit = 3;
inline constexpr int kConnect = 10, kDisconnect = 11, kPlain = 12;
inline constexpr int kApply = 20, kSecond = 21, kThird = 22;
inline constexpr int kPicture = 30;
inline constexpr int kTestBitmapId = 901;
inline constexpr int kTestIconId = 900;

void RegisterTestTemplate();

// Records what the layer calls; OK is recorded without closing, so Enter can be tried freely.
class RecordingDialog : public platform::DialogWindow {
  public:
    RecordingDialog() : DialogWindow(kTestTemplateId) {}

    using DialogWindow::OnHelp;

    std::vector<int> commands;
    std::vector<int> edits;
    std::vector<unsigned> timers;
    int okCount = 0;
    int initCount = 0;
    int destroyCount = 0;
    bool controlsAliveAtDestroy = false;
    bool hiddenAtDestroy = false;

  protected:
    bool OnInitDialog() override;
    void OnOK() override { ++okCount; }
    void OnCommand(int controlId) override { commands.push_back(controlId); }
    void OnEditChanged(int controlId) override { edits.push_back(controlId); }
    void OnTimer(unsigned timerId) override { timers.push_back(timerId); }
    void OnDestroyWindow() override;
};

// The dialog's window and controls on Qt; nullptr while it is closed.
inline QDialog* Window(const platform::DialogWindow& dialog) {
    return platform::qt::WindowOf(dialog);
}
inline QWidget* Control(const platform::DialogWindow& dialog, int id) {
    return platform::qt::ControlOf(dialog, id);
}

// Result DoModal gives when a test's body left the dialog open past its guard time.
inline constexpr int kLeftOpen = 99;

// Runs the dialog modally and calls `body` once it is up and running. The body must end the
// dialog (a key, a close, or EndDialog); one that does not is ended after a few seconds with
// kLeftOpen, so a fault fails the test instead of hanging it.
int RunModal(platform::DialogWindow& dialog, const std::function<void()>& body);

// Sends a key press and release to whatever control of `dialog` has the focus.
void PressKey(platform::DialogWindow& dialog, Qt::Key key,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

QString FocusName(const platform::DialogWindow& dialog);

}  // namespace ui_test
