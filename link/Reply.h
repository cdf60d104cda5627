// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zr715 {

// What one exchange brought back.
struct Reply {
    enum class Status {
        Arrived,  // a whole line came within the limit
        Missing,  // no whole line came within the limit, or the connection ended first
        Unfit,    // a whole line came, but its shape fits no answer to its line (see ReplyCheck)
    };

    Status status = Status::Missing;
    // Arrived and Unfit: the line without its LF, at most 255 bytes, CR and every other byte as
    // they came. Missing: whatever of a line had come when the limit ran out, for diagnostics;
    // never a reading.
    std::string text;

    bool Arrived() const { return status == Status::Arrived; }
};

}  // namespace zr715
