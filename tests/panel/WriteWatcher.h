// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "panel/CIoPanelDlg.h"

namespace commands_test {

// Reports every text the program writes into one of the panel's edit fields, at the moment it is
// written, while the command that writes is still running.
class WriteWatcher {
  public:
    WriteWatcher(CIoPanelDlg& panel, int controlId,
                 std::function<void(const std::string&)> written);
    ~WriteWatcher();
    WriteWatcher(const WriteWatcher&) = delete;
    WriteWatcher& operator=(const WriteWatcher&) = delete;

    // False when the control is no edit field.
    bool Watching() const;

  private:
    struct Hook;
    std::unique_ptr<Hook> m_hook;
};

}  // namespace commands_test
