// SPDX-License-Identifier: MIT
#include "tests/panel/BoxWatch.h"

// Copies out the text of each recorded box, in the order they were recorded.
std::vector<std::string> BoxWatch::Texts() const {
    std::vector<std::string> texts;
    for (const SeenBox& box : m_boxes) {
        texts.push_back(box.text);
    }
    return texts;
}
