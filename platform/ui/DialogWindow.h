// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Icon.h"
#include "platform/ui/MessageIcon.h"

// A modal dialog window built from a registered DialogTemplate, as the panel needs it, with no
// window system in sight: each window system implements this header in a folder of its own (qt/
// and win32/), and the build picks one. Texts are byte strings in the system's narrow encoding
// (the locale's on Linux, the ANSI code page on Windows), as they travel on the wire.
namespace platform {

class DialogWindow {
  public:
    explicit DialogWindow(int templateId);
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Makes the window and its controls, runs it until EndDialog and destroys it again. Returns
    // the result given to EndDialog; -1 at once when the template is not registered, and -1
    // after OnDestroyWindow when the window cannot be made.
    int DoModal();
    void EndDialog(int result);
    // The window exists: from OnInitDialog until OnDestroyWindow has returned.
    bool IsOpen() const;
    // The system's handle of the window while it is open, else 0: for the system's own calls on
    // it, such as owning a message box.
    std::uintptr_t WindowHandle() const;

    // Controls, by the ids of the template; a missing id reads as the empty text.
    std::string GetItemText(int id) const;
    // At most the first `maxChars` characters.
    std::string GetItemText(int id, int maxChars) const;
    // An edit's first line, at most `maxChars` characters.
    std::string GetEditLine(int id, int maxChars) const;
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

    // An entry of the window's own menu, the system menu where the window system has one for
    // programs to add to and a menu on the window's background elsewhere: OnCommand(commandId).
    // Entries are given before DoModal and stay for every run. The text is UTF-8, whatever the
    // system's narrow encoding, so that an entry can end in an ellipsis everywhere.
    void AddWindowMenuEntry(std::string_view text, int commandId);
    // Ctrl plus a letter, whichever control has the focus: OnCommand(commandId). Likewise given
    // before DoModal.
    void AddShortcut(char letter, int commandId);
    struct MenuEntry {
        std::string text;
        int commandId;
    };
    struct Shortcut {
        char letter;
        int commandId;
    };
    const std::vector<MenuEntry>& WindowMenuEntries() const { return m_menuEntries; }
    const std::vector<Shortcut>& Shortcuts() const { return m_shortcuts; }

    // The window's big and small icon; also what the minimised window draws.
    void SetIcons(const Icon& icon);
    // The "working in background" cursor while true; the window stays usable.
    void ShowBusy(bool busy);

    // The window system's part: the window from its creation to its destruction. For that
    // system's own code only.
    struct Native;
    Native& GetNative() const { return *m_native; }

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
    int RunWindow(const DialogTemplate& dialogTemplate);

    int m_templateId;
    std::vector<MenuEntry> m_menuEntries;
    std::vector<Shortcut> m_shortcuts;
    std::unique_ptr<Native> m_native;
};

// Tests: while set, DoModal finds the template but cannot make the window.
void SetWindowCreationFailsForTests(bool fails);

}  // namespace platform
