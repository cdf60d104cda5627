// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "panel/CIoPanelDlg.h"

// What the operator does at the panel, on whichever window system the build has; each has its
// half in the folder named for it.

enum class OperatorKey { Return, Escape };

// The key pressed and released on the control with the focus, as the keyboard sends it.
void PressKey(CIoPanelDlg& panel, OperatorKey key);
// Selects what the field holds and types `text` over it, key by key.
void TypeInto(CIoPanelDlg& panel, int controlId, const std::string& text);
// The close box in the window's caption.
void PressCloseBox(CIoPanelDlg& panel);
// The part of an edit's text that is selected.
std::string SelectedText(const CIoPanelDlg& panel, int controlId);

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
