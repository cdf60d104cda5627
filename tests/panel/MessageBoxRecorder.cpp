// SPDX-License-Identifier: MIT
#include "tests/panel/MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder() {
    platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
        // Stored before the callback runs, so a test acting while the box is up already finds it
        // in `Boxes()`.
        m_boxes.push_back(request);
        if (m_onShow) {
            m_onShow(request);
        }
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    // The hook holds `this`; left in place, it would call into a destroyed object.
    platform::SetMessageBoxHook({});
}

std::vector<std::string> MessageBoxRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : m_boxes) {
        texts.push_back(box.text);
    }
    return texts;
}
