// SPDX-License-Identifier: MIT
#pragma once

#include <span>

// Which control the dialog keyboard moves the focus to, by template position.
namespace platform {

struct NavigationSlot {
    unsigned style;  // ControlStyle bits from the template
    bool focusable;  // the control can take the keyboard focus
};

// The next (or previous) focusable tab stop after `current`, wrapping around; `current` may be
// -1 (nothing focused) or a control that is no tab stop. -1 when there is no tab stop at all.
int NextTabStop(std::span<const NavigationSlot> order, int current, bool forward);

// The next (or previous) focusable control of `current`'s keyboard group, wrapping within the
// group. A group runs from a group start (or the first control) up to the next group start.
// `current` itself when the group offers no other.
int NextInGroup(std::span<const NavigationSlot> order, int current, bool forward);

}  // namespace platform
