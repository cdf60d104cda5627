// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zr715bridge {

struct SmallFile {
    std::optional<std::string> text;  // empty: see `problem`
    std::string problem;              // names the path, never the content
};

// Whether a symbolic link is read through: a file a person names (a configuration, a password)
// may be one; a file the program keeps for itself never is.
enum class Links { Follow, Refuse };

// The whole of a regular file of at most `largest` bytes. A directory, a device, a FIFO or a
// larger file is a problem at once: nothing waits for a writer and nothing reads without end.
SmallFile ReadSmallFile(const std::string& path, std::size_t largest, Links links = Links::Follow);

}  // namespace zr715bridge
