// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Raises this process's soft limit on open descriptors to its hard limit, so that one process
// can hold thousands of sockets; the usual soft limit of 1024 is too few. Returns the soft limit
// in force afterwards. When the limit cannot be read or raised, says why in *error if given.
std::size_t RaiseDescriptorLimit(std::string* error = nullptr);

}  // namespace platform
