// SPDX-License-Identifier: MIT
#include "panel/PanelWindows.h"

#include <chrono>

#include "panel/ChannelNames.h"
#include "panel/ChannelNamesDlg.h"
#include "platform/ui/DialogWindow.h"
#include "res/ResourceIds.h"

namespace {

// Opens the panel's extra windows from menu commands and shortcuts, and keeps the channel names in
// the shared history matched to the current module. AddEntries registers the same command ids that
// OnCommand later dispatches on. UseModule sets the address and port under which EditNames saves,
// so it has to run before names are edited for another module.
struct WindowEntry {
    const char* text;  // UTF-8
    char letter;
    int commandId;
};

constexpr WindowEntry kEntries[] = {
    {"Trend\xE2\x80\xA6", 'T', res::IDM_TREND},
    {"Traffic\xE2\x80\xA6", 'L', res::IDM_TRAFFIC},
    {"Channel names\xE2\x80\xA6", 'N', res::IDM_CHANNEL_NAMES},
};

}  // namespace

// The history is held by reference, so it must outlive this object.
PanelWindows::PanelWindows(history::PanelHistory& history)
    : m_history(history),
      m_trend(history, [] { return std::chrono::system_clock::now(); }),
      m_traffic(history.Traffic(), history.Names()) {}

void PanelWindows::AddEntries(platform::DialogWindow& panel) {
    for (const WindowEntry& entry : kEntries) {
        panel.AddWindowMenuEntry(entry.text, entry.commandId);
        panel.AddShortcut(entry.letter, entry.commandId);
    }
}

void PanelWindows::UseModule(const std::string& address, std::uint32_t port) {
    // Connecting again to the same module keeps the names already in memory.
    if (address == m_address && port == m_port) {
        return;
    }
    m_address = address;
    m_port = port;
    m_history.Names() = LoadChannelNames(address, port);
    m_trend.Refresh();
}

bool PanelWindows::OnCommand(int commandId, platform::DialogWindow& panel) {
    switch (commandId) {
        case res::IDM_TREND:
            m_trend.Open(panel);
            return true;
        case res::IDM_TRAFFIC:
            m_traffic.Open(panel);
            return true;
        case res::IDM_CHANNEL_NAMES:
            EditNames();
            return true;
        default:
            return false;
    }
}

void PanelWindows::Refresh() {
    m_trend.Refresh();
    m_traffic.Refresh();
}

void PanelWindows::CloseAll() {
    m_trend.Close();
    m_traffic.Close();
}

void PanelWindows::EditNames() {
    ChannelNamesDlg dialog(m_history.Names());
    // Any result but kSaved leaves the names in use and the stored ones as they were.
    if (dialog.DoModal() != ChannelNamesDlg::kSaved) {
        return;
    }
    m_history.Names() = dialog.Names();
    SaveChannelNames(m_address, m_port, dialog.Names());
    Refresh();
}
