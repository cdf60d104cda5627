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

// Window styles and extended styles, of a control or of the window itself.
struct ControlStyles {
    std::uint32_t style;
    std::uint32_t extendedStyle;
};
ControlStyles StylesOf(const ControlTemplate& control);

// The same for a window of other styles than the modal dialog's; they must include DS_SETFONT.
std::vector<std::uint32_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate,
                                               ControlStyles windowStyles);

}  // namespace platform::win32
