// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <optional>
#include <string>

namespace platform::win32 {

// A window's own name and description for assistive technology; none where the system's own
// answer stands.
struct AccessibleTexts {
    std::optional<std::wstring> name;
    std::optional<std::wstring> description;
};

// The system's accessible object `standard` (whose reference it takes over), answering with
// `texts` for the window itself while they are set: what a window hands out for WM_GETOBJECT.
IAccessible* MakeTextAccessible(IAccessible* standard,
                                std::shared_ptr<const AccessibleTexts> texts);

}  // namespace platform::win32
