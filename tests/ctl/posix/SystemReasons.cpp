// SPDX-License-Identifier: MIT
#include "SystemReasons.h"

// The C locale's strerror text for ENOSPC; the next is EPIPE's.
const std::string kDiskFullReason = "No space left on device";
const std::string kClosedPipeReason = "Broken pipe";
