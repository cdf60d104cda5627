// SPDX-License-Identifier: MIT
#include "module/LineAssembler.h"

namespace zr715module {

void LineAssembler::Append(std::string_view bytes) {
    m_held.erase(0, m_taken);
    m_taken = 0;
    m_held.append(bytes);
}

std::optional<LineAssembler::Line> LineAssembler::Take() {
    const std::size_t lineFeed = m_held.find('\n', m_taken);
    if (lineFeed == std::string::npos) {
        // Room for the longest line and its CR; past that the line only counts as long.
        if (Held() > m_limit + 1) {
            m_overLong = true;
            m_held.resize(m_taken + m_limit);
        }
        return std::nullopt;
    }
    Line line{m_held.substr(m_taken, lineFeed - m_taken), m_overLong};
    m_taken = lineFeed + 1;
    m_overLong = false;
    if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
    }
    if (line.text.size() > m_limit) {
        line.overLong = true;
        line.text.resize(m_limit);
    }
    return line;
}

}  // namespace zr715module
