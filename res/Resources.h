// SPDX-License-Identifier: MIT
#pragma once

// Makes the program's dialog templates and its help page known to the window layer. Call
// once before the first dialog is created; the images need no call, they are linked in.
namespace res {

void RegisterResources();

}  // namespace res
