// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>

#include "history/PanelHistory.h"
#include "panel/trend/TrendPainter.h"
#include "panel/trend/TrendView.h"
#include "platform/ui/ToolWindow.h"

namespace platform {
class DialogWindow;
}

// The trend window: what the panel's history holds, drawn; a check box per channel, the time
// ranges, following the newest readings, a cursor; Ctrl+S saves the history as CSV, Ctrl+R
// starts and stops recording every reading to a CSV file. The recording goes on while the
// window is closed.
class TrendWindow : public platform::ToolWindow {
  public:
    using Clock = std::function<history::Time()>;

    TrendWindow(history::PanelHistory& history, Clock clock);

    void Open(const platform::DialogWindow& owner);
    // New readings came, or the names changed: the picture follows. A recording that stopped
    // by itself (a full disk) is told here.
    void Refresh();

    // A recording this window started has not been seen to stop.
    bool RecordingUnderWay() const { return !m_recordingPath.empty(); }

    // Tests and benchmarks: what the window is showing.
    const trend::TrendView& View() const { return m_view; }
    const trend::ChannelSet& Visible() const { return m_visible; }
    trend::TrendScene Scene(std::optional<int> cursorX) const;

    // Strip controls and commands.
    static constexpr int kFirstChannelBox = 1;  // channel n's box: kFirstChannelBox + n - 1
    static constexpr int kFirstRangeButton = 11;
    static constexpr int kFollowBox = 20;
    static constexpr int kSaveCommand = 30;
    static constexpr int kRecordCommand = 31;

  protected:
    void OnCommand(int id) override;
    void OnPaint(platform::Canvas& canvas) override;
    void OnPointer(const platform::PointerEvent& event) override;
    void OnClosed() override;

  private:
    void Save();
    void ToggleRecording();
    void ShowTitle();
    void ShowProblem(const std::string& text);
    void ShowChannelLabels();

    history::PanelHistory& m_history;
    Clock m_clock;
    const platform::DialogWindow* m_owner = nullptr;
    trend::TrendView m_view;
    trend::ChannelSet m_visible;
    trend::TrendPainter m_painter;
    std::string m_recordingPath;  // while the recording this window started goes on
    std::optional<int> m_cursorX;
    int m_plotLeft = 0;
    int m_plotWidth = 1;
};
