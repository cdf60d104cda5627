// SPDX-License-Identifier: MIT
#include "panel/traffic/TrafficWindow.h"

#include <charconv>

#include "history/FileExport.h"
#include "history/TrafficText.h"
#include "panel/WindowPlaces.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/MessageBox.h"

namespace {

using platform::StripControl;
using platform::StripControlKind;

constexpr StripControl kTrafficStrip[] = {
    {TrafficWindow::kSentBox, StripControlKind::CheckBox, "Sent", 0, "Show lines sent"},
    {TrafficWindow::kReceivedBox, StripControlKind::CheckBox, "Received", 0, "Show lines received"},
    {platform::kNoControlId, StripControlKind::Label, "Channel:", 0, "Channel:"},
    {TrafficWindow::kChannelField, StripControlKind::Edit, "", 3,
     "Only lines about channel (1 to 8; empty for all)"},
    {platform::kNoControlId, StripControlKind::Label, "Find:", 0, "Find:"},
    {TrafficWindow::kTextField, StripControlKind::Edit, "", 20, "Only lines holding this text"},
    {TrafficWindow::kPauseBox, StripControlKind::CheckBox, "Pause", 0, "Pause the list"},
    {TrafficWindow::kClearButton, StripControlKind::PushButton, "Clear", 0, "Clear the traffic"},
    {TrafficWindow::kCopyButton, StripControlKind::PushButton, "Copy", 0,
     "Copy the selected lines"},
};

constexpr platform::ToolWindowLayout kTrafficLayout{"Traffic",
                                                    kTrafficStrip,
                                                    platform::ToolBody::List,
                                                    "Lines sent to and received from the module",
                                                    {760, 480},
                                                    kWindowPlaces,
                                                    "traffic-"};

constexpr char kTrafficTitle[] = "Traffic";

// Takes off trailing '\r' and '\n' in any number and order, so "abc\r\n" gives "abc". The list
// needs bare rows, and CopySelection adds its own "\n" to each.
std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

// The log and the names are held by reference and must outlive the window. m_view is built on the
// same log, so after the log is cleared the view has to be updated before rows are shown.
TrafficWindow::TrafficWindow(history::TrafficLog& log, const history::ChannelNames& names)
    : ToolWindow(kTrafficLayout), m_log(log), m_names(names), m_view(log) {
    // Saving has no control in kTrafficStrip; this shortcut leads to it through OnCommand.
    AddShortcut('S', kSaveCommand);
}

// Opening a window that is already open leaves its filter, pause and rows alone. The state is read
// before the base class opens it, since afterwards the two cases look alike. The owner's address
// is kept for the message box in Save, so the owner must still exist then.
void TrafficWindow::Open(const platform::DialogWindow& owner) {
    m_owner = &owner;
    const bool wasOpen = IsOpen();
    ToolWindow::Open(owner);
    if (wasOpen) {
        return;
    }
    // ApplyFilter reads both boxes, so they are ticked first; with neither ticked it would show no
    // rows.
    SetChecked(kSentBox, true);
    SetChecked(kReceivedBox, true);
    m_rowCount = 0;
    m_lastShown = 0;
    ApplyFilter();
}

void TrafficWindow::Refresh() {
    if (!IsOpen() || IsChecked(kPauseBox)) {
        return;
    }
    // Skipped while paused. Unticking Pause comes here through OnCommand and catches up at once.
    m_view.Update();
    ShowRows(false);
}

std::string TrafficWindow::RowText(std::size_t row) const {
    // Both bounds matter: with neither direction ticked m_rowCount is 0 although the view may hold
    // lines, and an updated view may be shorter than the count last given to the list.
    if (row >= m_rowCount || row >= m_view.Size()) {
        return {};
    }
    return WithoutLineEnd(history::TrafficTextLine(m_log, m_view.At(row), m_names));
}

void TrafficWindow::OnCommand(int id) {
    switch (id) {
        case kSentBox:
        case kReceivedBox:
            ApplyFilter();
            break;
        case kPauseBox:
            Refresh();
            break;
        case kClearButton:
            // The log is emptied first, then the view follows it, and only then are the rows
            // rebuilt from the view.
            m_log.Clear();
            m_view.Update();
            ShowRows(true);
            break;
        case kCopyButton:
            CopySelection();
            break;
        case kSaveCommand:
            Save();
            break;
        default:
            break;
    }
}

void TrafficWindow::OnEditChanged(int id) {
    if (id == kChannelField || id == kTextField) {
        ApplyFilter();
    }
}

void TrafficWindow::ApplyFilter() {
    history::TrafficFilter filter;
    const bool sent = IsChecked(kSentBox);
    const bool received = IsChecked(kReceivedBox);
    // Equal boxes leave the direction unset. That suits both ticked; for neither, this flag makes
    // ShowRows count 0 rows.
    m_showNothing = !sent && !received;
    if (sent != received) {
        filter.direction = sent ? history::Direction::Sent : history::Direction::Received;
    }
    const std::string channel = GetText(kChannelField);
    int n = 0;
    const auto [end, error] = std::from_chars(channel.data(), channel.data() + channel.size(), n);
    // The whole field must be a channel number: "3" filters, while "", "3x", " 3" and "0" leave
    // the channel unset and so show all channels.
    if (error == std::errc{} && end == channel.data() + channel.size() && n >= 1 &&
        n <= history::kChannels) {
        filter.channel = n;
    }
    filter.text = GetText(kTextField);
    m_view.SetFilter(std::move(filter));
    ShowRows(true);
}

// The list moves up by the rows the traffic let go of, and grows by those it gained, so the
// rows still there keep their selection.
void TrafficWindow::ShowRows(bool anew) {
    const std::size_t count = m_showNothing ? 0 : m_view.Size();
    std::size_t dropped = 0;
    if (!anew && m_lastShown != 0) {
        // RowOf gives how many old rows still stand before the first newer one. With 100 rows
        // shown and a result of 90, 10 were dropped; if 25 were gained, count is 115.
        const std::size_t stillThere = count == 0 ? 0 : m_view.RowOf(m_lastShown + 1);
        dropped = m_rowCount > stillThere ? m_rowCount - stillThere : 0;
    }
    if (anew) {
        // After a filter change or a clear, old row numbers mean other lines, so the list is
        // emptied first and no shift is worked out.
        SetRowCount(0);
    }
    // Set before the list gets its new count, because RowText checks row numbers against it.
    m_rowCount = count;
    m_lastShown = count > 0 ? m_view.SequenceAt(count - 1) : 0;
    SetRowCount(count, dropped);
    if (count > 0) {
        ShowRow(count - 1);
    }
}

void TrafficWindow::CopySelection() {
    std::string text;
    for (const std::size_t row : SelectedRows()) {
        text += RowText(row) + "\n";
    }
    // With nothing selected, the clipboard keeps what it held.
    if (!text.empty()) {
        CopyToClipboard(text);
    }
}

void TrafficWindow::Save() {
    const std::optional<std::string> path = platform::AskSaveFileName(
        WindowHandle(), "Save the traffic as text", "traffic.txt", "Text files (*.txt)");
    if (!path) {
        return;
    }
    // Writes from the log itself, so the filter and pause have no effect on the saved text. A
    // returned text is the problem to show.
    if (const std::optional<std::string> problem =
            history::SaveTrafficText(m_log, m_names, *path)) {
        platform::ShowMessageBox(
            {*problem, kTrafficTitle, platform::MessageIcon::Exclamation, m_owner});
    }
}
