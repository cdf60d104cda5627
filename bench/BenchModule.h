// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

#include "tests/loopback/LoopbackModule.h"

namespace bench {

inline constexpr const char* kBenchPassword = "bench";

// A simulated module serving on 127.0.0.1 on a free port for as long as it is kept. A benchmark
// cannot run without it, hence the exception.
inline testsupport::LoopbackModule StartBenchModule(const zr715sim::Faults& faults = {}) {
    testsupport::LoopbackModule module(kBenchPassword);
    zr715sim::SimulatorOptions options;
    options.faults = faults;
    if (!module.Start(options)) {
        throw std::runtime_error(module.Error());
    }
    return module;
}

}  // namespace bench
