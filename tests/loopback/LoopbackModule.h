// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/Simulator.h"

namespace testsupport {

// A simulated module serving on 127.0.0.1 only, from Start() until Stop() or its end.
class LoopbackModule {
  public:
    explicit LoopbackModule(std::string password);

    // Serves with `options`, but on 127.0.0.1 and this module's password whatever they say, at
    // `port`, or at a free port when 0. A module started before is stopped first, so a restart
    // on the port it had works. False when it could not listen; Error() then says why.
    bool Start(zr715sim::SimulatorOptions options = {}, std::uint16_t port = 0);
    void Stop();

    // These need a Start() first.
    zr715sim::Simulator& Sim() const { return *m_sim; }
    std::uint16_t Port() const { return m_sim->Port(); }

    const std::string& Password() const { return m_password; }
    const std::string& Error() const { return m_error; }

  private:
    std::string m_password;
    std::string m_error;
    // On the heap, so that it stays where its serving thread knows it while this one moves.
    std::unique_ptr<zr715sim::Simulator> m_sim;
};

}  // namespace testsupport
