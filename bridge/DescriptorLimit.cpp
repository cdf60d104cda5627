// SPDX-License-Identifier: MIT
#include "bridge/DescriptorLimit.h"

#include <sys/resource.h>

namespace zr715bridge {

// Lifts the soft limit to the hard one, then reads it back, so a refused raise still yields the
// limit in force. Returns 0 when the first read fails.
std::size_t RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace zr715bridge
