// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "history/PanelHistory.h"
#include "panel/traffic/TrafficWindow.h"
#include "panel/trend/TrendWindow.h"

namespace platform {
class DialogWindow;
}

// The panel's windows beyond its own: the trend, the traffic and the channel names, reached from
// the window's menu and Ctrl+T, Ctrl+L and Ctrl+N. The names are those of the module last
// connected to (or remembered), kept per address and port.
class PanelWindows {
  public:
    explicit PanelWindows(history::PanelHistory& history);

    // The menu entries and shortcuts, given to the panel before it runs.
    static void AddEntries(platform::DialogWindow& panel);
    // The names of this module from now on.
    void UseModule(const std::string& address, std::uint32_t port);
    // Opens the window of a menu command; false for any other command.
    bool OnCommand(int commandId, platform::DialogWindow& panel);
    bool AnyOpen() const { return m_trend.IsOpen() || m_traffic.IsOpen(); }
    // Refresh has work: a window is open, or a recording goes on that may stop by itself.
    bool NeedRefresh() const { return AnyOpen() || m_trend.RecordingUnderWay(); }
    // What came since the last refresh shows.
    void Refresh();
    // Each open window keeps its place and closes.
    void CloseAll();

    TrendWindow& Trend() { return m_trend; }
    TrafficWindow& Traffic() { return m_traffic; }

  private:
    void EditNames();

    history::PanelHistory& m_history;
    TrendWindow m_trend;
    TrafficWindow m_traffic;
    std::string m_address;
    std::uint32_t m_port = 0;
};
