// SPDX-License-Identifier: MIT
#include "panel/trend/TrendWindow.h"

#include "history/FileExport.h"
#include "panel/WindowPlaces.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/MessageBox.h"

namespace {

using platform::StripControl;
using platform::StripControlKind;

// Ties the trend's strip of controls, its pointer input and its drawing to one TrendView and the
// set of visible channels. Commands and pointer events change that state. Painting then builds a
// TrendScene from it, the history and the current time. OnPaint also stores where the plot lies,
// which OnPointer needs to turn window columns into plot columns. Recording runs beside this:
// m_recordingPath is set while a recording started here is believed to go on, and Refresh compares
// it with the recorder to notice one that ended by itself.
constexpr StripControl kTrendStrip[] = {
    {TrendWindow::kFirstChannelBox + 0, StripControlKind::CheckBox, "1", 0, "Show channel 1"},
    {TrendWindow::kFirstChannelBox + 1, StripControlKind::CheckBox, "2", 0, "Show channel 2"},
    {TrendWindow::kFirstChannelBox + 2, StripControlKind::CheckBox, "3", 0, "Show channel 3"},
    {TrendWindow::kFirstChannelBox + 3, StripControlKind::CheckBox, "4", 0, "Show channel 4"},
    {TrendWindow::kFirstChannelBox + 4, StripControlKind::CheckBox, "5", 0, "Show channel 5"},
    {TrendWindow::kFirstChannelBox + 5, StripControlKind::CheckBox, "6", 0, "Show channel 6"},
    {TrendWindow::kFirstChannelBox + 6, StripControlKind::CheckBox, "7", 0, "Show channel 7"},
    {TrendWindow::kFirstChannelBox + 7, StripControlKind::CheckBox, "8", 0, "Show channel 8"},
    {TrendWindow::kFirstRangeButton + 0, StripControlKind::PushButton, "1 min", 0,
     "Show the last minute"},
    {TrendWindow::kFirstRangeButton + 1, StripControlKind::PushButton, "10 min", 0,
     "Show 10 minutes"},
    {TrendWindow::kFirstRangeButton + 2, StripControlKind::PushButton, "1 h", 0, "Show 1 hour"},
    {TrendWindow::kFirstRangeButton + 3, StripControlKind::PushButton, "24 h", 0, "Show 24 hours"},
    {TrendWindow::kFollowBox, StripControlKind::CheckBox, "Follow", 0,
     "Follow the newest readings"},
};

constexpr platform::ToolWindowLayout kTrendLayout{
    "Trend",       kTrendStrip, platform::ToolBody::Drawing, "Trend of the channels", {900, 520},
    kWindowPlaces, "trend-"};

constexpr char kTrendTitle[] = "Trend";
constexpr char kCsvFilter[] = "CSV files (*.csv)";

}  // namespace

TrendWindow::TrendWindow(history::PanelHistory& history, Clock clock)
    : ToolWindow(kTrendLayout), m_history(history), m_clock(std::move(clock)) {
    // Every channel starts out shown; Open later ticks the boxes from this set.
    m_visible.fill(true);
    AddShortcut('S', kSaveCommand);
    AddShortcut('R', kRecordCommand);
}

void TrendWindow::Open(const platform::DialogWindow& owner) {
    m_owner = &owner;
    // Asked before the base class opens the window, since afterwards the answer could no longer
    // tell a first opening from a repeated one.
    const bool wasOpen = IsOpen();
    ToolWindow::Open(owner);
    if (wasOpen) {
        return;
    }
    // The choices live in m_visible and m_view, which outlast closing, so a reopened window gets
    // its boxes set from them.
    for (int n = 1; n <= history::kChannels; ++n) {
        SetChecked(kFirstChannelBox + n - 1, m_visible[n - 1]);
    }
    SetChecked(kFollowBox, m_view.Following());
    ShowChannelLabels();
    ShowTitle();
    Refresh();
}

trend::TrendScene TrendWindow::Scene(std::optional<int> cursorX) const {
    // One reading of the clock serves both ends. While following with a 1 minute range they are
    // now - 60 s and now, exactly one length apart.
    const history::Time now = m_clock();
    return {m_history.Channels(), m_history.Names(), m_visible,
            m_view.From(now),     m_view.To(now),    cursorX};
}

void TrendWindow::Refresh() {
    // Comes before the IsOpen check, so a recording that fails while the window is closed is still
    // reported. The path is cleared before the message is shown, so another Refresh in the
    // meantime does not report the same end twice.
    if (!m_recordingPath.empty() && !m_history.Recording().Recording()) {
        m_recordingPath.clear();
        ShowTitle();
        if (!m_history.Recording().Error().empty()) {
            ShowProblem(m_history.Recording().Error());
        }
    }
    if (!IsOpen()) {
        return;
    }
    ShowChannelLabels();
    SetBodyDescription(trend::DescribeTrend(Scene(std::nullopt)));
    Redraw();
}

void TrendWindow::OnCommand(int id) {
    const history::Time now = m_clock();
    // Ids map to array places by their offset: box 3 gives m_visible[2], channel 3, and button 12
    // gives kRanges[1], 10 minutes.
    if (id >= kFirstChannelBox && id < kFirstChannelBox + history::kChannels) {
        m_visible[id - kFirstChannelBox] = IsChecked(id);
    } else if (id >= kFirstRangeButton &&
               id < kFirstRangeButton + static_cast<int>(trend::kRanges.size())) {
        m_view.SetLength(trend::kRanges[id - kFirstRangeButton], now);
    } else if (id == kFollowBox) {
        m_view.SetFollowing(IsChecked(kFollowBox), now);
    } else if (id == kSaveCommand) {
        // Saving and recording change neither the view nor the visible channels, so both return
        // without a Refresh.
        Save();
        return;
    } else if (id == kRecordCommand) {
        ToggleRecording();
        return;
    }
    Refresh();
}

void TrendWindow::OnPaint(platform::Canvas& canvas) {
    const trend::TrendScene scene = Scene(m_cursorX);
    const platform::PixelRect plot = trend::PlotArea(canvas, scene);
    // Kept for OnPointer, so pointer positions are measured against the plot as it was last
    // painted.
    m_plotLeft = plot.left;
    m_plotWidth = plot.right - plot.left;
    m_painter.Paint(canvas, scene);
}

void TrendWindow::OnPointer(const platform::PointerEvent& event) {
    const history::Time now = m_clock();
    // Column within the plot: with the plot starting at 60, a pointer at 100 gives 40. It is
    // negative to the left of the plot.
    const int x = event.at.x - m_plotLeft;
    switch (event.action) {
        case platform::PointerAction::Press:
            if (event.leftButton) {
                m_view.BeginDrag(x, now);
            }
            break;
        case platform::PointerAction::Move:
            // The button is checked again on each move, so a drag whose Release never arrived does
            // not keep pulling the view along.
            if (m_view.Dragging() && event.leftButton) {
                m_view.DragTo(x, m_plotWidth, now);
                // Dragging ends following, so the box is set from the view to match.
                SetChecked(kFollowBox, m_view.Following());
            }
            // The cursor stays in window coordinates, unlike x.
            m_cursorX = event.at.x;
            break;
        case platform::PointerAction::Release:
            m_view.EndDrag();
            break;
        case platform::PointerAction::Wheel:
            m_view.Zoom(event.wheelSteps, x, m_plotWidth, now);
            break;
        case platform::PointerAction::Leave:
            m_cursorX.reset();
            break;
    }
    Redraw();
}

// Drops only what belongs to the pointer; the range, the visible channels and a running recording
// stay as they are.
void TrendWindow::OnClosed() {
    m_cursorX.reset();
    m_view.EndDrag();
}

void TrendWindow::Save() {
    const std::optional<std::string> path =
        platform::AskSaveFileName(WindowHandle(), "Save the trend as CSV", "trend.csv", kCsvFilter);
    if (!path) {
        return;
    }
    // Neither the visible channels nor the range is passed on, so they do not limit what is saved.
    // A returned text means failure.
    if (const std::optional<std::string> problem =
            history::SaveHistoryCsv(m_history.Channels(), m_history.Names(), *path)) {
        ShowProblem(*problem);
    }
}

void TrendWindow::ToggleRecording() {
    history::Recorder& recorder = m_history.Recording();
    if (recorder.Recording()) {
        recorder.Stop();
        // Cleared along with the stop, so the next Refresh does not take this for a recording that
        // ended by itself.
        m_recordingPath.clear();
        ShowTitle();
        return;
    }
    const std::optional<std::string> path = platform::AskSaveFileName(
        WindowHandle(), "Record the readings to CSV", "recording.csv", kCsvFilter);
    if (!path) {
        return;
    }
    if (!recorder.Start(*path)) {
        ShowProblem(recorder.Error());
        return;
    }
    // Set only after Start succeeded: Refresh reads a path without a running recorder as a
    // recording that has ended.
    m_recordingPath = *path;
    ShowTitle();
}

void TrendWindow::ShowTitle() {
    SetTitle(m_recordingPath.empty()
                 ? std::string(kTrendTitle)
                 : std::string(kTrendTitle) + " - recording to " + m_recordingPath);
}

void TrendWindow::ShowProblem(const std::string& text) {
    platform::ShowMessageBox({text, kTrendTitle, platform::MessageIcon::Exclamation, m_owner});
}

void TrendWindow::ShowChannelLabels() {
    for (int n = 1; n <= history::kChannels; ++n) {
        SetText(kFirstChannelBox + n - 1, trend::ChannelLabel(n, m_history.Names()));
    }
}
