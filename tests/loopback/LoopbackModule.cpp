// SPDX-License-Identifier: MIT
#include "tests/loopback/LoopbackModule.h"

#include <utility>

namespace testsupport {

// Owns one simulator at a time: Start() replaces it, overriding the caller's address, port and
// password, while Stop() keeps the object, so Sim() and Port() still have something to refer to.
LoopbackModule::LoopbackModule(std::string password) : m_password(std::move(password)) {}

bool LoopbackModule::Start(zr715sim::SimulatorOptions options, std::uint16_t port) {
    m_sim.reset();
    options.listenAddress = "127.0.0.1";
    options.port = port;
    options.password = m_password;
    m_sim = std::make_unique<zr715sim::Simulator>(options);
    std::string reason;
    const bool started = m_sim->Start(&reason);
    m_error = started ? "" : "the simulated module did not start: " + reason;
    return started;
}

void LoopbackModule::Stop() {
    // Null until the first Start().
    if (m_sim) {
        m_sim->Stop();
    }
}

}  // namespace testsupport
