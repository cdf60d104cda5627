// SPDX-License-Identifier: MIT
#include "link/DroppedLines.h"

#include <algorithm>
#include <utility>

#include "link/ProtocolConstants.h"

namespace zr715 {

// Clears either way, so enabling again also discards lines not yet taken.
void DroppedLines::Enable(bool enabled) {
    m_enabled = enabled;
    Clear();
}

void DroppedLines::Take(std::string_view bytes, DropReason reasonIfNew, bool afterReply) {
    if (!m_enabled) {
        return;
    }
    while (!bytes.empty()) {
        if (!m_inLine) {
            m_inLine = true;
            m_reason = reasonIfNew;
        }
        const std::size_t end = bytes.find(kLineEnd);
        const std::string_view part = bytes.substr(0, end);
        // Past the limit, bytes are discarded but the line still runs on to its LF. With 250 of
        // 255 bytes held, 5 more fit; the inner min keeps the subtraction from wrapping.
        m_text.append(part.substr(0, kReplyTextLimit - std::min(m_text.size(), kReplyTextLimit)));
        if (end == std::string_view::npos) {
            return;
        }
        m_lines.push_back({m_reason, std::exchange(m_text, {}), afterReply});
        m_inLine = false;
        bytes.remove_prefix(end + 1);
    }
}

void DroppedLines::RestIsLate() {
    Forget();
    // Set before any byte comes, so Take keeps the reason Late instead of using its reasonIfNew.
    m_inLine = m_enabled;
    m_reason = DropReason::Late;
}

void DroppedLines::Forget() {
    m_inLine = false;
    m_text.clear();
}

void DroppedLines::Clear() {
    Forget();
    m_lines.clear();
}

}  // namespace zr715
