// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// How the system words the reasons zr715ctl passes on for a failed write: one definition per
// system, in the folder named for it.
extern const std::string kDiskFullReason;
extern const std::string kClosedPipeReason;
