// SPDX-License-Identifier: MIT
// What every window system's dialog does the same way: finding its template, the handlers a
// derived dialog may replace, and its message boxes.
#include "platform/ui/DialogWindow.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TemplateRegistry.h"

namespace platform {
namespace {

bool g_windowCreationFails = false;

constexpr int kOkResult = 1;
constexpr int kCancelResult = 2;

}  // namespace

void SetWindowCreationFailsForTests(bool fails) {
    g_windowCreationFails = fails;
}

int DialogWindow::DoModal() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    // The destruction runs whenever the template was found, also when no window could be made.
    if (g_windowCreationFails) {
        OnDestroyWindow();
        return -1;
    }
    return RunWindow(*dialogTemplate);
}

void DialogWindow::ShowMessage(std::string_view text, MessageIcon icon, std::string_view caption) {
    ShowMessageBox({std::string(text), caption.empty() ? ApplicationName() : std::string(caption),
                    icon, this});
}

void DialogWindow::AddWindowMenuEntry(std::string_view text, int commandId) {
    m_menuEntries.push_back({std::string(text), commandId});
}

void DialogWindow::AddShortcut(char letter, int commandId) {
    m_shortcuts.push_back({letter, commandId});
}

bool DialogWindow::OnInitDialog() {
    return true;
}

void DialogWindow::OnOK() {
    EndDialog(kOkResult);
}

void DialogWindow::OnCancel() {
    EndDialog(kCancelResult);
}

void DialogWindow::OnCommand(int) {}

void DialogWindow::OnEditChanged(int) {}

void DialogWindow::OnTimer(unsigned) {}

void DialogWindow::OnHelp() {
    if (!LaunchHelp()) {
        ShowMessage("Failed to launch help.", MessageIcon::Exclamation);
    }
}

void DialogWindow::OnDestroyWindow() {}

}  // namespace platform
