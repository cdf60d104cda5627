// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zr715bridge {

// Whom a file belongs to.
struct FileOwner {
    uid_t user;
    gid_t group;
};

// The name of the temporary file ReplaceFile writes `name` through.
std::string TemporaryName(std::string_view name);

// Replaces `directory`/`name` with `text` so that a crash or a power loss at any point leaves
// either the old file whole or the new one: writes a temporary file in the same folder, syncs
// it, renames it over the old one, then syncs the folder, which makes the rename last. Whatever
// has the temporary file's name (a copy left by a crash, a FIFO, a link) is removed first and
// the copy created afresh, so nothing waits on a FIFO or writes through a link. Readable by the
// owner alone: the writer, or `owner` when given. Returns nullopt when done, else what failed.
std::optional<std::string> ReplaceFile(const std::filesystem::path& directory,
                                       std::string_view name, std::string_view text,
                                       std::optional<FileOwner> owner = std::nullopt);

}  // namespace zr715bridge
