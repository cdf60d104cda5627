// SPDX-License-Identifier: MIT
// What a tool window does where its subclass does nothing.
#include "platform/ui/ToolWindow.h"

namespace platform {

void ToolWindow::OnCommand(int) {}
void ToolWindow::OnEditChanged(int) {}
void ToolWindow::OnPaint(Canvas&) {}
void ToolWindow::OnPointer(const PointerEvent&) {}
std::string ToolWindow::RowText(std::size_t) const {
    return {};
}
void ToolWindow::OnClosed() {}

}  // namespace platform
