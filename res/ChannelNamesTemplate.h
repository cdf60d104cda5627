// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"

// The channel names dialog: a caption and a field per channel, then OK and Cancel. Enter in a
// field saves, as OK does.
namespace res {

// Builds at compile time the control table of a dialog with eight channel rows and two buttons,
// and the dialog template that carries it. Row positions, the button row and the dialog's height
// all come from these two constants, so a change here moves everything together. The number of
// channels is written out instead: the array size, the caption and name lists, the loop bound, the
// button indices and the two height sums must change together.
inline constexpr int kChannelNameRowHeight = 15;
inline constexpr int kChannelNameTop = 7;

inline constexpr std::array<platform::ControlTemplate, 18> kChannelNamesControls = [] {
    using platform::ControlKind;
    // The digit after & makes Alt+1 to Alt+8 jump to a field: on Win32 a label's access key goes
    // to the next control, so each label must stay directly before its field.
    constexpr const char* kCaptions[] = {
        "Channel &1:", "Channel &2:", "Channel &3:", "Channel &4:",
        "Channel &5:", "Channel &6:", "Channel &7:", "Channel &8:"};
    constexpr const char* kNames[] = {"Name of channel 1", "Name of channel 2", "Name of channel 3",
                                      "Name of channel 4", "Name of channel 5", "Name of channel 6",
                                      "Name of channel 7", "Name of channel 8"};
    // Label n lands at index 2n and its field at 2n + 1; channel 8 (n = 7) takes 14 and 15,
    // leaving 16 and 17 for the buttons.
    std::array<platform::ControlTemplate, 18> controls{};
    for (int n = 0; n < 8; ++n) {
        const int y = kChannelNameTop + n * kChannelNameRowHeight;
        controls[2 * n] = {platform::kNoControlId,
                           ControlKind::Label,
                           kCaptions[n],
                           7,
                           y + 2,
                           45,
                           10,
                           platform::kLeftAligned | platform::kGroupStart,
                           0,
                           kNames[n],
                           nullptr};
        // The id is computed, so the eight channel name ids must be consecutive in ResourceIds.h.
        controls[2 * n + 1] = {IDC_CHANNEL_NAME1 + n,
                               ControlKind::Edit,
                               "",
                               55,
                               y,
                               130,
                               12,
                               platform::kTabStop | platform::kBorder | platform::kAutoHScroll,
                               0,
                               kNames[n],
                               "Up to 32 characters; empty for none"};
    }
    // 7 + 8 * 15 + 4 = 131; with buttons 14 high and a dialog height of 152, 7 units stay free
    // below.
    const int buttons = kChannelNameTop + 8 * kChannelNameRowHeight + 4;
    controls[16] = {IDC_NAMES_OK, ControlKind::PushButton, "OK", 80,   buttons,           50,
                    14,           platform::kTabStop,      0,    "OK", "Keep these names"};
    controls[17] = {IDC_NAMES_CANCEL,
                    ControlKind::PushButton,
                    "Cancel",
                    135,
                    buttons,
                    50,
                    14,
                    platform::kTabStop,
                    0,
                    "Cancel",
                    "Leave the names as they were"};
    return controls;
}();

inline constexpr platform::DialogTemplate kChannelNamesTemplate{
    IDD_CHANNEL_NAMES,
    192,
    kChannelNameTop + 8 * kChannelNameRowHeight + 25,
    "Channel names",
    "MS Sans Serif",
    8,
    kChannelNamesControls};

}  // namespace res
