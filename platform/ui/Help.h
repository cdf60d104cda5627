// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

// F1 help. The panel looks first for a file beside the executable that bears its name with
// the extension ".HLP", then for the help pages the program registered, and asks the system
// to open the first that exists with whatever viewer it has for the type.
namespace platform {

// Adds a page, given relative to the executable's folder (an installed program finds its pages
// under its own prefix, wherever that is), with '/' between folders. Pages are looked at in the
// order added; a page added again keeps its first place.
void RegisterHelpPage(const std::string& pathFromExecutableFolder);
// Tests: forgets every registered page.
void ClearHelpPagesForTests();

// Every place help is looked for, in order, whether or not a file is there.
std::vector<std::string> HelpFileCandidates();

// Opens the first candidate that exists; when the system cannot open it, the next one.
// False when none exists or none could be opened.
bool LaunchHelp();

// Tests: the hook opens the files in place of the system and says whether it succeeded; an
// empty hook brings back the system.
void SetHelpLauncherHook(std::function<bool(const std::string& path)> hook);

}  // namespace platform
