// SPDX-License-Identifier: MIT
#include "TestDialog.h"

#include <QTest>
#include <QTimer>
#include <array>

#include "platform/ui/TemplateRegistry.h"

namespace ui_test {
namespace {

using platform::ControlKind;
using namespace platform;

// Supplies the dialog and the helpers that the dialog tests share. RegisterTestTemplate must run
// before a dialog is opened. RunModal then starts the modal loop and runs the test's steps inside
// it, where PressKey sends keys to the focused control and FocusName tells where the focus went.
// RecordingDialog counts initialisations and destructions and notes the window's state during
// teardown, which could not be observed once DoModal has returned.
constexpr std::array<ControlTemplate, 13> kControls{{
    {kFirstEdit, ControlKind::Edit, "", 10, 10, 60, 12, kTabStop | kBorder | kAutoHScroll, 0},
    {kPasswordEdit, ControlKind::Edit, "", 10, 30, 60, 12, kTabStop | kBorder | kPassword, 0},
    {kReadOnlyEdit, ControlKind::Edit, "", 10, 50, 60, 12, kReadOnly | kStaticEdge, 0},
    {kConnect, ControlKind::PushButton, "&Connect", 80, 10, 45, 13, kTabStop, 0},
    {kDisconnect, ControlKind::PushButton, "&Disconnect", 80, 30, 45, 13, kTabStop, 0},
    {kPlain, ControlKind::PushButton, "Plain", 80, 50, 45, 13, kTabStop, 0},
    {kNoControlId, ControlKind::Label, "Right:", 130, 10, 30, 10, kRightAligned | kGroupStart, 0},
    {kApply, ControlKind::PushButton, "&Apply", 130, 30, 35, 15, kTabStop | kGroupStart, 0},
    {kSecond, ControlKind::PushButton, "Second", 170, 30, 35, 15, kTabStop, 0},
    {kThird, ControlKind::PushButton, "Third", 210, 30, 35, 15, kTabStop, 0},
    {kNoControlId, ControlKind::Label, "L&eft", 130, 60, 35, 8, kLeftAligned | kGroupStart, 0},
    {kNoControlId, ControlKind::GroupBox, "Frame", 4, 2, 250, 70, 0, 0},
    {kPicture, ControlKind::Picture, nullptr, 170, 60, 93, 54, 0, kTestBitmapId},
}};

// The order and flags of the controls fix the tab ring and the arrow groups that the keyboard
// tests expect, so moving an entry changes those results. The font family is one that should not
// exist, so the dialog uses the system font at 8 points.
constexpr DialogTemplate kTemplate{kTestTemplateId,       270, 120,      "Test Panel",
                                   "No Such Font Family", 8,   kControls};

}  // namespace

void RegisterTestTemplate() {
    RegisterDialogTemplate(kTemplate);
}

bool RecordingDialog::OnInitDialog() {
    ++initCount;
    return DialogWindow::OnInitDialog();
}

void RecordingDialog::OnDestroyWindow() {
    ++destroyCount;
    controlsAliveAtDestroy = Control(*this, kFirstEdit) != nullptr;
    // When the window could not be created there is none to ask, and that counts as hidden.
    hiddenAtDestroy = Window(*this) == nullptr || !Window(*this)->isVisible();
}

// DoModal blocks, so the body is queued on a zero timer and runs once the loop is turning; if no
// loop starts, it never runs. The body must end the dialog itself. Otherwise the guard ends it
// after 5 seconds with kLeftOpen, which makes a forgotten ending show up as a wrong result and not
// as a hang.
int RunModal(platform::DialogWindow& dialog, const std::function<void()>& body) {
    // Timers owned by this scope, so neither can fire in a later test's loop.
    QTimer start;
    QTimer guard;
    start.setSingleShot(true);
    guard.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] { body(); });
    QObject::connect(&guard, &QTimer::timeout, [&] { dialog.EndDialog(kLeftOpen); });
    start.start(0);
    guard.start(5000);
    return dialog.DoModal();
}

// Needs a live window, so it is called from within a run. Without a focused control the key goes
// to the window itself.
void PressKey(platform::DialogWindow& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QDialog* window = Window(dialog);
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// Gives an empty string when there is no window or nothing has the focus, so it can be called at
// any time.
QString FocusName(const platform::DialogWindow& dialog) {
    const QDialog* window = Window(dialog);
    return window != nullptr && window->focusWidget() != nullptr
               ? window->focusWidget()->objectName()
               : QString();
}

}  // namespace ui_test
