// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

// Closes any panel of the program as the operator would with Esc, as soon as it is on screen,
// while it lives; each window system has its half in the folder named for it.
class PanelCloser {
  public:
    PanelCloser();
    ~PanelCloser();
    PanelCloser(const PanelCloser&) = delete;
    PanelCloser& operator=(const PanelCloser&) = delete;

    bool PanelWasShown() const { return m_panelWasShown; }
    // A panel is on screen now.
    static bool PanelOnScreen();

  private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
    bool m_panelWasShown = false;
};
