// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace zr715 {

// How many bytes a driver takes from its socket at once; a line is at most 255 bytes, so one
// chunk usually holds every reply that has arrived.
inline constexpr std::size_t kReadChunkSize = 4096;

}  // namespace zr715
