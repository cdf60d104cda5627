#pragma once

#include <cstdint>
#include <stdexcept>

#include "sim/Simulator.h"

namespace bench {

inline constexpr const char* kBenchPassword = "bench";

// A simulated module serving on 127.0.0.1 on a free port for as long as it lives.
class ModuleOnLoopback {
  public:
    explicit ModuleOnLoopback(zr715sim::Faults faults = {}) : m_module(Options(faults)) {
        if (!m_module.Start()) {
            throw std::runtime_error("simulated module did not start");
        }
    }
    std::uint16_t Port() const { return m_module.Port(); }

  private:
    static zr715sim::SimulatorOptions Options(const zr715sim::Faults& faults) {
        zr715sim::SimulatorOptions options;
        options.listenAddress = "127.0.0.1";
        options.port = 0;
        options.password = kBenchPassword;
        options.faults = faults;
        return options;
    }

    zr715sim::Simulator m_module;
};

}  // namespace bench
