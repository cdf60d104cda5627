// SPDX-License-Identifier: MIT
// Win32's message boxes: real MessageBoxA windows, found on the screen, read and answered.
#include "tests/panel/BoxWatch.h"

#include <chrono>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/win32/BoxAnswerer.h"
#include "tests/panel/win32/PanelWindow.h"

namespace {

// Keeps a record of each message box the answerer reports for a panel: text, caption, icon,
// whether the panel's window owns it and whether that window was visible just then; an icon handle
// that matches no known one is recorded as nullopt.
std::optional<platform::MessageIcon> IconShown(HICON icon) {
    if (icon == nullptr) {
        return platform::MessageIcon::None;
    }
    if (icon == LoadIconA(nullptr, IDI_EXCLAMATION)) {
        return platform::MessageIcon::Exclamation;
    }
    if (icon == LoadIconA(nullptr, IDI_ERROR)) {
        return platform::MessageIcon::Error;
    }
    return std::nullopt;
}

}  // namespace

struct BoxWatch::Watcher {
    BoxAnswerer answerer;
};

BoxWatch::BoxWatch(const CIoPanelDlg& panel)
    : m_panel(panel), m_watcher(std::make_unique<Watcher>()) {
    // The panel's window is looked up when a box shows, not here, since it may not exist yet.
    m_watcher->answerer.OnShow([this](const BoxAnswerer::Box& box) {
        const HWND panelWindow = win32_panel_test::Window(m_panel);
        // Without the null check an ownerless box would match a panel that has no window.
        m_boxes.push_back({box.text, box.caption, IconShown(box.icon),
                           box.owner != nullptr && box.owner == panelWindow,
                           IsWindowVisible(panelWindow) != FALSE});
    });
}

BoxWatch::~BoxWatch() = default;

// Returns true at once if a box was recorded earlier, as nothing here empties m_boxes.
bool BoxWatch::WaitForBox() {
    const bool seen = WaitUntil([this] { return !m_boxes.empty(); }, std::chrono::seconds(5));
    win32_panel_test::HandleQueued();
    return seen;
}
