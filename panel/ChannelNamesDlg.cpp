// SPDX-License-Identifier: MIT
#include "panel/ChannelNamesDlg.h"

#include "res/ResourceIds.h"

// Edits its own copy of the names, which only OK overwrites from the fields; nothing here writes
// them to the settings.
ChannelNamesDlg::ChannelNamesDlg(ChannelNameList names)
    : DialogWindow(res::IDD_CHANNEL_NAMES), m_names(std::move(names)) {}

bool ChannelNamesDlg::OnInitDialog() {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // Index 7 must land on channel 8's field, so the eight control ids have to be consecutive.
        SetItemText(res::IDC_CHANNEL_NAME1 + static_cast<int>(i), m_names[i]);
    }
    SetFocusToItem(res::IDC_CHANNEL_NAME1);
    return false;
}

void ChannelNamesDlg::OnOK() {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        m_names[i] = CleanChannelName(GetEditLine(res::IDC_CHANNEL_NAME1 + static_cast<int>(i),
                                                  static_cast<int>(kChannelNameLength)));
    }
    // Comes after the loop so that Names() is complete once kSaved is reported.
    EndDialog(kSaved);
}

void ChannelNamesDlg::OnCommand(int controlId) {
    if (controlId == res::IDC_NAMES_OK) {
        OnOK();
    } else if (controlId == res::IDC_NAMES_CANCEL) {
        OnCancel();
    }
}
