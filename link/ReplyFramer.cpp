// SPDX-License-Identifier: MIT
#include "link/ReplyFramer.h"

#include <algorithm>

#include "link/ProtocolConstants.h"

namespace zr715 {

std::size_t ReplyFramer::Take(std::string_view bytes, bool* lineEnded) {
    const std::size_t lineEnd = bytes.find(kLineEnd);
    *lineEnded = lineEnd != std::string_view::npos;
    const std::string_view text = bytes.substr(0, *lineEnded ? lineEnd : bytes.size());
    // Cannot wrap, as m_text never grows past the limit. With 250 bytes held and 10 more coming, 5
    // are kept and all 10 are taken.
    const std::size_t room = kReplyTextLimit - m_text.size();
    m_text.append(text.substr(0, std::min(room, text.size())));
    const std::size_t taken = *lineEnded ? lineEnd + 1 : bytes.size();
    m_started = m_started || taken > 0;
    return taken;
}

// Due after each ended line; otherwise Take() appends the next line to this one.
void ReplyFramer::NextLine() {
    m_text.clear();
    m_started = false;
}

}  // namespace zr715
