// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "panel/CIoPanelDlg.h"
#include "panel/ChannelControls.h"

// Where a click goes: the setup buttons to their commands, the 24 channel buttons to
// an operation with their channel number.
struct SetupButton {
    int controlId;
    void (CIoPanelDlg::*command)();
};

inline constexpr std::array<SetupButton, 4> kSetupButtons{{
    {res::IDC_CONNECT, &CIoPanelDlg::OnConnect},
    {res::IDC_DISCONNECT, &CIoPanelDlg::OnDisconnect},
    {res::IDC_REFRESH, &CIoPanelDlg::OnRefresh},
    {res::IDC_EXIT, &CIoPanelDlg::OnExit},
}};

struct ChannelButton {
    int controlId;
    void (CIoPanelDlg::*operation)(int n);
    int channel;
};

// Three entries per channel, to match the three writes in each pass of MakeChannelButtons. A
// fourth write would run past the array and, as kChannelButtons is built at compile time, stop the
// build; one write too few would leave zeroed entries at the end, with a null operation.
inline constexpr std::size_t kChannelButtonCount = 3 * kChannelControls.size();

constexpr std::array<ChannelButton, kChannelButtonCount> MakeChannelButtons() {
    std::array<ChannelButton, kChannelButtonCount> buttons{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < kChannelControls.size(); ++i) {
        // Operations count channels from 1, the table from 0: index 0 gives channel 1, whose
        // buttons fill entries 0 to 2.
        const int channel = static_cast<int>(i) + 1;
        buttons[next++] = {kChannelControls[i].on, &CIoPanelDlg::OutputOn, channel};
        buttons[next++] = {kChannelControls[i].off, &CIoPanelDlg::OutputOff, channel};
        buttons[next++] = {kChannelControls[i].clear, &CIoPanelDlg::ClearCounter, channel};
    }
    return buttons;
}

inline constexpr std::array<ChannelButton, kChannelButtonCount> kChannelButtons =
    MakeChannelButtons();
