// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zr715 {

// Why a line from the module was dropped: it came after its exchange had ended without it, or
// while none of our lines awaited an answer.
enum class DropReason : std::uint8_t { Late, Unasked };

struct DroppedLine {
    DropReason reason;
    std::string text;  // its first 255 bytes, without the LF
    bool afterReply;   // it ended after the reply of the exchange that was about to be told
};

// Gathers the bytes a conversation drops into whole lines, for a trace; only while enabled, so
// a conversation nobody traces keeps no text. A line's reason is fixed by its first byte.
class DroppedLines {
  public:
    void Enable(bool enabled);
    bool Enabled() const { return m_enabled; }

    // Dropped bytes; a line they begin is dropped for `reasonIfNew`.
    void Take(std::string_view bytes, DropReason reasonIfNew, bool afterReply);
    // The part of a line at a limit went with the missing reply; its rest is late.
    void RestIsLate();
    // The line under way will not be ended: it is no longer a dropped line.
    void Forget();
    // Forgets the line under way and every line not yet taken: a new connection.
    void Clear();

    bool Empty() const { return m_lines.empty(); }
    DroppedLine& Front() { return m_lines.front(); }
    void PopFront() { m_lines.pop_front(); }

  private:
    bool m_enabled = false;
    bool m_inLine = false;
    DropReason m_reason = DropReason::Unasked;
    std::string m_text;
    std::deque<DroppedLine> m_lines;
};

}  // namespace zr715
