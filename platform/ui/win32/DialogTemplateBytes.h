// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace platform::win32 {

// `dialogTemplate` as an extended dialog template (DLGTEMPLATEEX, then one DLGITEMTEMPLATEEX
// per control, each on a DWORD boundary), ready for DialogBoxIndirectParam: every control at
// its place in dialog units, with the window system's own styles for what the table says. The
// words are DWORD-aligned in the returned storage.
std::vector<std::uint32_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate);

// The window styles and extended styles a control of the table gets.
struct ControlStyles {
    std::uint32_t style;
    std::uint32_t extendedStyle;
};
ControlStyles StylesOf(const ControlTemplate& control);

}  // namespace platform::win32
