// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/ToolWindow.h"

// What the operator does at the panel, on whichever window system the build has; each has its
// half in the folder named for it.

// Enter: the keypad's, where the window system tells it from Return.
enum class OperatorKey { Return, Escape, Enter, Space, Tab };

// The key pressed and released on the control with the focus, as the keyboard sends it.
void PressKey(CIoPanelDlg& panel, OperatorKey key);
// Selects what the field holds and types `text` over it, key by key.
void TypeInto(CIoPanelDlg& panel, int controlId, const std::string& text);
// The close box in the window's caption.
void PressCloseBox(CIoPanelDlg& panel);
// The part of an edit's text that is selected.
std::string SelectedText(const CIoPanelDlg& panel, int controlId);
// Shift+Tab on the control with the focus; false when the focus did not move within seconds.
bool PressShiftTab(CIoPanelDlg& panel);
// The id of the panel's control that has the focus; 0 for none.
int FocusedControl(const CIoPanelDlg& panel);
// The panel's modal run goes on: Qt's dialog has no result yet, Win32's window is still shown.
bool PanelStillOpen(const CIoPanelDlg& panel);
// The Connect button as the operator reaches it: its mnemonic on Qt, a click on Win32.
void PressConnect(CIoPanelDlg& panel);
// F1 on the control with the focus, given the time to act on it.
void PressHelpKey(CIoPanelDlg& panel);

// Ctrl plus a letter on the control with the focus in the panel's window.
void PressControlKey(CIoPanelDlg& panel, char letter);
// Ctrl plus a letter in a tool window, on what of it has the focus.
void PressControlKey(platform::ToolWindow& window, char letter);
// The tool window's title as the window system shows it; empty while it is closed.
std::string WindowTitle(const platform::ToolWindow& window);
// Whether the tool window is on the screen (not just made).
bool WindowShown(const platform::ToolWindow& window);
// The close box of a tool window's caption.
void PressCloseBox(platform::ToolWindow& window);

// Answers the next window whose title begins with `title` (a save dialog, the channel names
// dialog) from inside its run: notes which control has the focus, types `text` over what that
// field holds, then presses `key`. Make one before what opens the window.
class WindowAnswer {
  public:
    WindowAnswer(std::string title, std::string text, OperatorKey key);
    ~WindowAnswer();
    WindowAnswer(const WindowAnswer&) = delete;
    WindowAnswer& operator=(const WindowAnswer&) = delete;

    bool Answered() const { return m_answered; }
    // An edit field had the focus as the window opened, holding this text.
    bool FocusWasInAnEdit() const { return m_focusInEdit; }
    const std::string& FocusedText() const { return m_focusedText; }
    // The caption of the edit with the focus, where the window system tells it (for the names
    // dialog: its accessible name).
    const std::string& FocusedName() const { return m_focusedName; }

    // Called by the timer that looks for the window.
    void Look();

  private:
    struct Timer;
    std::unique_ptr<Timer> m_timer;
    std::string m_title;
    std::string m_text;
    OperatorKey m_key;
    bool m_answered = false;
    bool m_focusInEdit = false;
    std::string m_focusedText;
    std::string m_focusedName;
};

// Notes the longest gap between the ticks of a 5 ms timer of the event loop while it lives.
class EventLoopProbe {
  public:
    using Clock = std::chrono::steady_clock;

    EventLoopProbe();
    ~EventLoopProbe();
    EventLoopProbe(const EventLoopProbe&) = delete;
    EventLoopProbe& operator=(const EventLoopProbe&) = delete;

    Clock::duration LongestGap() const { return m_longestGap; }
    int Ticks() const { return m_ticks; }
    // Called by the timer.
    void Tick() {
        const Clock::time_point now = Clock::now();
        m_longestGap = std::max(m_longestGap, now - m_last);
        m_last = now;
        ++m_ticks;
    }

  private:
    struct Timer;
    std::unique_ptr<Timer> m_timer;
    Clock::time_point m_last;
    Clock::duration m_longestGap{};
    int m_ticks = 0;
};
