// SPDX-License-Identifier: MIT
#include "sim/LineAssembler.h"

#include <algorithm>

#include "sim/ModuleProtocol.h"

namespace zr715sim {

// Works through the bytes one LF at a time, adding each piece to a partial line that survives
// between calls, so a line may arrive split over several of them. Bytes beyond the room left are
// dropped.
void LineAssembler::Feed(std::string_view bytes, const LineHandler& handler) {
    while (!bytes.empty()) {
        const std::size_t lineFeed = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, lineFeed);
        const std::size_t room = kMaxLineLength - m_partial.size();
        if (piece.size() > room) {
            m_overLong = true;
        }
        m_partial.append(piece.substr(0, std::min(room, piece.size())));
        if (lineFeed == std::string_view::npos) {
            return;
        }
        if (!m_partial.empty() && m_partial.back() == '\r') {
            m_partial.pop_back();
        }
        // Both fields are reset before the handler runs, so the next line starts empty even if the
        // handler throws.
        const std::string line = std::move(m_partial);
        const bool overLong = m_overLong;
        m_partial.clear();
        m_overLong = false;
        handler(line, overLong);
        bytes.remove_prefix(lineFeed + 1);
    }
}

}  // namespace zr715sim
