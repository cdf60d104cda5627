// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zr715sim {

// Raises this process's soft limit on open descriptors to its hard limit, so that one process
// can serve thousands of connections. Returns false and explains in *error when it cannot.
bool RaiseDescriptorLimit(std::string* error);

}  // namespace zr715sim
