// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/win32/WindowAccess.h"

// The panel's template run by the dialog manager, with a test's steps played from its timer
// once the window is up: one step a tick, so every key a step posts has been handled before
// the next step looks. After the last step the window closes with result 0.
class ScriptedDialog : public platform::DialogWindow {
  public:
    using Step = std::function<void(ScriptedDialog&)>;

    explicit ScriptedDialog(std::vector<Step> steps);

    HWND Window() const { return platform::win32::WindowOf(*this); }
    HWND Item(int id) const { return GetDlgItem(Window(), id); }
    // Posts a key press and release to the control with the focus, as the keyboard would.
    void PressKey(UINT key) const;
    // Types a key on the system's keyboard input (SendInput), as a person would.
    void TypeKey(WORD key) const;
    // Types keys into `window` made the foreground window: pressed in order, released in reverse
    // (VK_CONTROL, 'T': Ctrl+T).
    static void TypeKeys(HWND window, std::initializer_list<WORD> keys);
    // The next step waits until `done` holds, or `timeout` has passed.
    void WaitUntil(std::function<bool()> done,
                   std::chrono::milliseconds timeout = std::chrono::seconds{5});

    int helpRequests = 0;
    std::vector<int> commands;
    std::vector<int> edits;

  protected:
    bool OnInitDialog() override;
    void OnTimer(unsigned timerId) override;
    void OnCommand(int controlId) override;
    void OnEditChanged(int controlId) override;
    void OnHelp() override;

  private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    std::function<bool()> m_waitFor;
    std::chrono::steady_clock::time_point m_waitEnd;
};
