// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "ctl/PasswordSource.h"

namespace zr715ctl {

// A password file holds one line; room for a line end and a little more, never a whole disk.
inline constexpr std::size_t kLargestPasswordFile = 4096;

// The first line of the regular file at `path`, without its line end (LF or CR LF). A directory,
// a device, a FIFO or a file larger than kLargestPasswordFile is refused before it is opened, so
// nothing waits for a writer or reads without end. Every problem names the path, never the
// content.
PasswordOutcome PasswordFromFile(const std::string& path);

}  // namespace zr715ctl
