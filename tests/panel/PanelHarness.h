#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "panel/CIoPanelDlg.h"
#include "platform/ui/MessageBox.h"

// Runs the real panel the way the application does, modally, and calls `body` once the
// window is up and initialised. Unless the body ends the run itself, the panel is then
// closed with the cancel result. Returns what DoModal returned.
int RunPanel(CIoPanelDlg& panel, const std::function<void(CIoPanelDlg&)>& body);

// Lets the panel's events run until no command runs or waits any more. False when that did not
// happen within `timeout`.
bool WaitUntilIdle(CIoPanelDlg& panel,
                   std::chrono::milliseconds timeout = std::chrono::seconds{60});

// Sees every message box while it lives and answers each with OK, as an operator would.
// `onShow` runs inside the box's place, for tests that act while a box is up.
class MessageBoxRecorder {
  public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<platform::MessageBoxRequest>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const;
    void OnShow(std::function<void(const platform::MessageBoxRequest&)> onShow) {
        m_onShow = std::move(onShow);
    }

  private:
    std::vector<platform::MessageBoxRequest> m_boxes;
    std::function<void(const platform::MessageBoxRequest&)> m_onShow;
};

// Registers the program's resources once per test program.
void EnsurePanelResources();
