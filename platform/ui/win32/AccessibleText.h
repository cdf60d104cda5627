// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

// What assistive technology says of a window, where the window's own text says too little: the
// window answers the system's question for its accessible object (WM_GETOBJECT) with the
// system's own object for it, but for the name and description set here.
namespace platform::win32 {

void SetAccessibleName(HWND window, std::string_view name);
void SetAccessibleDescription(HWND window, std::string_view description);

}  // namespace platform::win32
