// SPDX-License-Identifier: MIT
#include "sim/DescriptorLimit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace zr715sim {

// Reads the RLIMIT_NOFILE pair and writes it back with the soft value lifted to the hard one,
// which needs no privilege because the hard value stays as it was.
bool RaiseDescriptorLimit(std::string* error) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        *error = std::string("getrlimit: ") + std::strerror(errno);
        return false;
    }
    if (limit.rlim_cur == limit.rlim_max) {
        return true;
    }
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        *error = std::string("setrlimit: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zr715sim
