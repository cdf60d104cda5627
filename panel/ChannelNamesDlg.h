// SPDX-License-Identifier: MIT
#pragma once

#include "panel/ChannelNames.h"
#include "platform/ui/DialogWindow.h"

// The small dialog that edits the channel names: it opens with the focus in channel 1's field;
// Enter or OK keeps what the fields say, Esc or Cancel the names as they were.
class ChannelNamesDlg : public platform::DialogWindow {
  public:
    explicit ChannelNamesDlg(ChannelNameList names);
    const ChannelNameList& Names() const { return m_names; }

    static constexpr int kSaved = 1;

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int controlId) override;

  private:
    ChannelNameList m_names;
};
