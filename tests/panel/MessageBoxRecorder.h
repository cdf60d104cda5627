// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/MessageBox.h"

// Sees every message box while it lives and answers each with OK, as an operator would.
// `onShow` runs inside the box's place, for tests that act while a box is up.
class MessageBoxRecorder {
  public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<platform::MessageBoxRequest>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const;
    void OnShow(std::function<void(const platform::MessageBoxRequest&)> onShow) {
        m_onShow = std::move(onShow);
    }

  private:
    std::vector<platform::MessageBoxRequest> m_boxes;
    std::function<void(const platform::MessageBoxRequest&)> m_onShow;
};
