// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zr715module {

// Splits received bytes into LF-terminated lines, handed out one at a time so that a reader may
// leave lines waiting until it is ready for them. A line is without its LF, and without one CR
// just before the LF (typed by a terminal). A line longer than the limit keeps its first bytes and
// is marked over-long; of an unfinished one at most the limit and a CR are held.
class LineAssembler {
  public:
    struct Line {
        std::string text;
        bool overLong = false;
    };

    explicit LineAssembler(std::size_t limit) : m_limit(limit) {}

    void Append(std::string_view bytes);
    // The next whole line; none while the line under way is unfinished.
    std::optional<Line> Take();
    // Bytes appended and not yet taken (CR and LF included), less what an over-long line dropped.
    std::size_t Held() const { return m_held.size() - m_taken; }

  private:
    const std::size_t m_limit;
    std::string m_held;
    std::size_t m_taken = 0;  // the front of m_held already handed out, dropped on the next Append
    bool m_overLong = false;  // the line under way has lost bytes
};

}  // namespace zr715module
