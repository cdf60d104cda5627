// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zr715sim {

// Splits received bytes into LF-terminated lines, holding at most kMaxLineLength bytes of an
// unfinished line. A line that grows past that keeps its first bytes and is marked over-long.
class LineAssembler {
  public:
    // line: without its LF, and without one CR just before the LF (typed by a terminal).
    using LineHandler = std::function<void(const std::string& line, bool overLong)>;

    void Feed(std::string_view bytes, const LineHandler& handler);

  private:
    std::string m_partial;
    bool m_overLong = false;
};

}  // namespace zr715sim
