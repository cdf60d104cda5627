// SPDX-License-Identifier: MIT
#include "bridge/Log.h"

#include <iostream>

namespace zr715bridge {

void Log(std::string_view line) {
    std::cerr << "zr715-bridge: " << line << '\n' << std::flush;
}

}  // namespace zr715bridge
