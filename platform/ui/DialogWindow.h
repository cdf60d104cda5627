// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageIcon.h"

// A modal dialog window built from a DialogTemplate, as the panel needs it, with no window
// system in sight: each window system implements this header in a folder of its own (win32/
// today), and the build picks one. Texts are byte strings in the system's narrow encoding (the
// ANSI code page on Windows), as they travel on the wire.
namespace platform {

class DialogWindow {
  public:
    // The template is not copied: it must outlive the window.
    explicit DialogWindow(const DialogTemplate& dialogTemplate);
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Makes the window and its controls, runs it until EndDialog and destroys it again. Returns
    // the result given to EndDialog, or -1 when the window cannot be made.
    int DoModal();
    void EndDialog(int result);
    // The window exists: from OnInitDialog until OnDestroyWindow has returned.
    bool IsOpen() const;
    // The system's handle of the window (an HWND on Windows) while it is open, else 0: for the
    // system's own calls on it, such as owning a message box.
    std::uintptr_t WindowHandle() const;

    // Controls, by the ids of the template; a missing id reads as the empty text.
    std::string GetItemText(int id) const;
    // Writes the text without telling OnEditChanged: only the operator's edits are news.
    void SetItemText(int id, std::string_view text);
    void SetFocusToItem(int id);
    int FocusedItemId() const;  // kNoControlId when no control of the window has the focus
    void SelectAllText(int id);

    // A box with one OK button, owned by this window; without a caption the application name.
    // Returns once it is closed.
    void ShowMessage(std::string_view text, MessageIcon icon, std::string_view caption = {});

    // Calls OnTimer(id) every `interval` until KillTimer; replaces a timer of the same id.
    bool SetTimer(unsigned id, std::chrono::milliseconds interval);
    void KillTimer(unsigned id);

    // The window's big and small icon, from the program's icon resource `resourceId`; also what
    // the minimised window draws.
    void SetIcons(int resourceId);
    // The "working in background" cursor over the window while true; the window stays usable.
    void ShowBusy(bool busy);

  protected:
    virtual bool OnInitDialog();  // the focus goes to the first tab stop when it returns true
    virtual void OnOK();          // Enter outside a push button: EndDialog(1)
    virtual void OnCancel();      // Esc, the close box, Alt+F4: EndDialog(2)
    virtual void OnCommand(int controlId);      // a push button was pressed
    virtual void OnEditChanged(int controlId);  // the operator changed an edit field's text
    virtual void OnTimer(unsigned timerId);
    virtual void OnHelp();           // F1: opens the help page, or says it cannot
    virtual void OnDestroyWindow();  // the window is hidden, its controls still there

  private:
    struct Native;  // the window system's part, defined by the backend
    std::unique_ptr<Native> m_native;
};

// Every message box of the program: one OK button, modal to `owner`, or to the whole program
// when there is none.
struct MessageBoxShown {
    std::string text;
    std::string caption;
    MessageIcon icon;
    const DialogWindow* owner;
};
void ShowMessageBox(const MessageBoxShown& box);
// Tests: the hook sees every box and answers it with OK; an empty one brings back the real box.
void SetMessageBoxHookForTests(std::function<void(const MessageBoxShown&)> hook);

// The executable's file name without its folder and extension.
std::string ExecutableName();

// Opens the help page with whatever the system has for it: `<ExecutableName>.HLP` beside the
// executable, else the page that came with it (help/index.html beside it). False when neither
// could be opened.
bool OpenHelpPage();
// Tests: the hook opens a path in place of the system and says whether it could.
void SetHelpOpenerForTests(std::function<bool(const std::string& path)> hook);

}  // namespace platform
