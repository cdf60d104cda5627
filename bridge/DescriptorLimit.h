// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace zr715bridge {

// Raises this process's soft limit on open descriptors to its hard limit, so that every module
// can have its socket; returns the soft limit in force afterwards.
std::size_t RaiseDescriptorLimit();

}  // namespace zr715bridge
