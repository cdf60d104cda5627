// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "history/CsvExport.h"
#include "history/TrafficLog.h"
#include "history/TrafficView.h"
#include "platform/ui/ToolWindow.h"

namespace platform {
class DialogWindow;
}

// The traffic window: the conversation with the module line by line, filtered by direction,
// channel and text; pause keeps the list still while the capture goes on; clear empties the
// traffic; copy puts the selected lines on the clipboard; Ctrl+S saves all of it as text.
class TrafficWindow : public platform::ToolWindow {
  public:
    TrafficWindow(history::TrafficLog& log, const history::ChannelNames& names);

    void Open(const platform::DialogWindow& owner);
    // Catches up with the traffic, unless paused.
    void Refresh();

    // Tests: the rows shown, oldest first.
    std::size_t RowCount() const { return m_rowCount; }
    std::string RowText(std::size_t row) const override;

    static constexpr int kSentBox = 1;
    static constexpr int kReceivedBox = 2;
    static constexpr int kChannelField = 3;
    static constexpr int kTextField = 4;
    static constexpr int kPauseBox = 5;
    static constexpr int kClearButton = 6;
    static constexpr int kCopyButton = 7;
    static constexpr int kSaveCommand = 30;

  protected:
    void OnCommand(int id) override;
    void OnEditChanged(int id) override;

  private:
    void ApplyFilter();
    void ShowRows(bool anew);
    void CopySelection();
    void Save();

    history::TrafficLog& m_log;
    const history::ChannelNames& m_names;
    history::TrafficView m_view;
    const platform::DialogWindow* m_owner = nullptr;
    bool m_showNothing = false;  // neither direction ticked
    std::size_t m_rowCount = 0;
    std::uint64_t m_lastShown = 0;  // the sequence of the last row shown; 0: none
};
