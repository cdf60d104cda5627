// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/MessageIcon.h"

// A message box as the operator saw it, on whichever window system the build has.
struct SeenBox {
    std::string text;
    std::string caption;
    std::optional<platform::MessageIcon> icon;  // nullopt: an icon none of the panel's boxes shows
    bool ownedByPanel = false;
    bool panelOnScreen = false;  // as the box came up
};

// Sees every message box while it lives and answers each with OK, as an operator would. Each
// window system has its half in the folder named for it: Qt's boxes are recorded where the panel
// asks for them, Win32's are found on the screen.
class BoxWatch {
  public:
    explicit BoxWatch(const CIoPanelDlg& panel);
    ~BoxWatch();
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    const std::vector<SeenBox>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const;
    // Lets the events run until a box has been seen and answered; false when none came within
    // seconds.
    bool WaitForBox();

  private:
    struct Watcher;
    const CIoPanelDlg& m_panel;
    std::vector<SeenBox> m_boxes;
    std::unique_ptr<Watcher> m_watcher;
};
