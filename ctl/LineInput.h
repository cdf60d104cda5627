// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr715ctl {

// The first line of standard input, as the password is read: one implementation per system, in
// the folder named for it.
struct LineRead {
    std::string line;  // without its line end
    bool tooLong = false;
};

// Standard input is a terminal someone types at (a console on Windows).
bool StandardInputIsTerminal();

// Reads standard input up to its first line end and no further, so nothing behind the line is
// taken; at most one byte more than `longest`. The line end is LF, or on Windows CR LF as well.
LineRead ReadFirstLine(std::size_t longest);

// Writes `prompt` to standard error and reads one line from the terminal with its echo off, then
// puts the echo back and ends the prompt's line. A stop at the prompt (Ctrl+C, or SIGTERM or
// SIGHUP on POSIX systems) puts the echo back too, then ends the process as the stop does.
LineRead PromptWithoutEcho(std::string_view prompt, std::size_t longest);

}  // namespace zr715ctl
