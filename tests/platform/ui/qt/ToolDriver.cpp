// SPDX-License-Identifier: MIT
#include "tests/platform/ui/ToolDriver.h"

#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace ui_shared_test {

// Points the settings folder at a new temporary directory, kept in a static so it outlives the
// call, and closes a tool window through its Qt widget.
void UseFreshSettings() {
    static std::unique_ptr<QTemporaryDir> folder;
    folder = std::make_unique<QTemporaryDir>();
    setenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit().constData(), 1);
}

void PressCloseBox(const platform::ToolWindow& window) {
    reinterpret_cast<QWidget*>(window.WindowHandle())->close();
}

}  // namespace ui_shared_test
