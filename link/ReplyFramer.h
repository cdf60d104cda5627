// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr715 {

// Cuts the module's bytes into reply lines: a line is every byte up to the next LF. The first
// 255 bytes of a line are kept, the rest up to its LF dropped; CR and every other byte are kept
// as they came.
class ReplyFramer {
  public:
    // Takes bytes from the front of `bytes`, up to and including the LF that ends the current
    // line, or all of them when none does. Returns how many it took; *lineEnded says whether the
    // current line is now complete.
    std::size_t Take(std::string_view bytes, bool* lineEnded);

    // The current line's kept text so far.
    const std::string& Text() const { return m_text; }
    // Some byte of the current line has come, kept or dropped, or its LF.
    bool Started() const { return m_started; }
    // Forgets the current line and starts on the next.
    void NextLine();

  private:
    std::string m_text;
    bool m_started = false;
};

}  // namespace zr715
