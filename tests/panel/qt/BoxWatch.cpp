// SPDX-License-Identifier: MIT
// Qt's message boxes, recorded where the panel asks for them.
#include "tests/panel/BoxWatch.h"

#include <chrono>

#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"

// Records each message box the panel asks for, together with whether the panel owns it and whether
// its window was visible at that moment. The constructor hooks into the recorder, whose callback
// fills m_boxes, and WaitForBox waits on that list.
struct BoxWatch::Watcher {
    MessageBoxRecorder recorder;
};

BoxWatch::BoxWatch(const CIoPanelDlg& panel)
    : m_panel(panel), m_watcher(std::make_unique<Watcher>()) {
    m_watcher->recorder.OnShow([this](const platform::MessageBoxRequest& box) {
        // There may be no window when the box is asked for; the record then says not visible.
        const QDialog* window = Window(m_panel);
        m_boxes.push_back({box.text, box.caption, box.icon, box.owner == &m_panel,
                           window != nullptr && window->isVisible()});
    });
}

// Defined here, where Watcher is complete, because unique_ptr needs the full type to delete it.
BoxWatch::~BoxWatch() = default;

bool BoxWatch::WaitForBox() {
    // Returns at once if a box was recorded earlier, and false if none comes within five seconds.
    return WaitUntil([this] { return !m_boxes.empty(); }, std::chrono::seconds(5));
}
