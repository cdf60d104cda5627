// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/ToolWindow.h"

// What the shared tool window tests do that only each window system can: each has its half in
// the folder named for it.
namespace ui_shared_test {

// The settings the tests keep start empty, in a place of this run's own.
void UseFreshSettings();
// The close box in the tool window's caption.
void PressCloseBox(const platform::ToolWindow& window);

}  // namespace ui_shared_test
