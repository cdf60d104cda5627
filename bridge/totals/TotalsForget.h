// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zr715bridge {

// Takes module `module`'s counter totals out of the state file in `directory`, so that a module
// of that name starts afresh. For a stopped bridge: a running one writes what it holds again.
// The file is replaced as the bridge replaces it and keeps its owner, so that the service's own
// user can read it after root has run this. Nullopt when done, else what is wrong.
std::optional<std::string> ForgetTotals(const std::filesystem::path& directory,
                                        const std::string& module);

}  // namespace zr715bridge
