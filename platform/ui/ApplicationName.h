// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The program as the system started it: message boxes bear its name, and F1 looks for help
// beside it.
namespace platform {

// The executable's file name without folder and without extension ("Quorvel").
std::string ApplicationName();
// The folder that holds the executable; "." when its path names none.
std::string ApplicationDirectory();
// Both of the above from `executablePath`, in place of the running program's own; an empty path
// brings the program's own back.
void SetApplicationNameFromPath(const std::string& executablePath);

}  // namespace platform
