// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds on a steady clock since the first call in this process; never goes back.
std::int64_t MillisecondsSinceStart();

}  // namespace platform
