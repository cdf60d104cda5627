// SPDX-License-Identifier: MIT
#include "platform/ui/NotificationBlocker.h"

#include "platform/ui/Dialog.h"

namespace platform {

NotificationBlocker::NotificationBlocker(const Dialog& dialog) {
    const std::vector<QWidget*> controls = dialog.Controls();
    m_blockers.reserve(controls.size());
    for (QWidget* control : controls) {
        // Destroying a blocker restores its control's earlier blocked state, so an inner blocker
        // does not lift an outer one's block.
        m_blockers.emplace_back(control);
    }
}

}  // namespace platform
