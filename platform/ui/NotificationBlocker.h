// SPDX-License-Identifier: MIT
#pragma once

#include <QSignalBlocker>
#include <vector>

namespace platform {

class Dialog;

// While it lives, the dialog's controls send no signals: a text written into a control or
// read back from it reaches no handler as a change made by the operator.
class NotificationBlocker {
  public:
    explicit NotificationBlocker(const Dialog& dialog);
    NotificationBlocker(const NotificationBlocker&) = delete;
    NotificationBlocker& operator=(const NotificationBlocker&) = delete;

  private:
    std::vector<QSignalBlocker> m_blockers;
};

}  // namespace platform
