// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zr715 {

// What one exchange brought back. `arrived` is false when the line did not come within the
// limit, or the connection ended first; the text is then whatever of the line had come (often
// nothing). Callers that show module data treat such a reply as missing.
struct Reply {
    bool arrived = false;
    std::string text;  // without its LF; at most 255 bytes; CR and every other byte as they came
};

}  // namespace zr715
