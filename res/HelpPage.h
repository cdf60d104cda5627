// SPDX-License-Identifier: MIT
#pragma once

// The panel's help page as installed, relative to the folder of the installed executable.
// The build puts a copy at the same place relative to the built one.
namespace res {

inline constexpr char kHelpPageFromExecutable[] = QUORVEL_HELP_PAGE_FROM_BINDIR;

}  // namespace res
