// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// The keys of our top-level windows, seen before the control with the focus sees them, in
// whichever modal loop runs on the thread: the panel's dialog, a message box, a save dialog.
// Each of those loops hands every message to the dialog manager (IsDialogMessage), which shows
// it first to the thread's message filter; that filter is where a Ctrl shortcut is taken out
// before an edit swallows it, and where a tool window, which no loop knows, gets the dialog
// keyboard (Tab between its controls) of its own.
namespace platform::win32 {

class KeyTarget {
  public:
    // Ctrl plus `letter` ('A' to 'Z'), without Alt or Shift, and not one of the keys an edit with
    // the focus has for itself: true when it was a shortcut.
    virtual bool OnCtrlLetter(char letter) = 0;

  protected:
    ~KeyTarget() = default;
};

// From now until StopRoutingKeys, keys typed anywhere in the top-level `window` go to `target`
// first; with `dialogKeyboard` the rest go through the dialog manager for `window`.
void RouteKeys(HWND window, KeyTarget& target, bool dialogKeyboard);
void StopRoutingKeys(HWND window);

}  // namespace platform::win32
