// SPDX-License-Identifier: MIT
#include "platform/net/DescriptorLimit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Lifts the process's soft limit on open descriptors to its hard limit and returns the limit then
// in force, or 0 when it cannot be read. Explain reads errno, so it has to run right after the
// call that failed.
void Explain(std::string* error, const char* call) {
    if (error != nullptr) {
        *error = std::string(call) + ": " + std::strerror(errno);
    }
}

}  // namespace

std::size_t RaiseDescriptorLimit(std::string* error) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        Explain(error, "getrlimit");
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        const rlim_t soft = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            Explain(error, "setrlimit");
            // A refused raise is not fatal: the old soft limit still holds and is what gets
            // returned.
            limit.rlim_cur = soft;
        }
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform
