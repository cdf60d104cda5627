// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RawClient.h"
#include "tests/loopback/LoopbackModule.h"

// A simulator on an ephemeral 127.0.0.1 port, and clients that talk to it.
class SimulatorFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPassword = "secret";

    void StartSimulator(const zr715sim::SimulatorOptions& options = {}) {
        ASSERT_TRUE(m_module.Start(options)) << m_module.Error();
    }

    zr715sim::Simulator& Sim() { return m_module.Sim(); }

    std::unique_ptr<RawClient> Connect() {
        auto client = std::make_unique<RawClient>(m_module.Port());
        EXPECT_TRUE(client->Connected());
        return client;
    }

    // A client past the greeting and an accepted login.
    std::unique_ptr<RawClient> LoggedIn() {
        auto client = Connect();
        EXPECT_EQ(client->ReadLine(), "ZR715 ready\n");
        client->Send(std::string(kPassword) + "\n");
        EXPECT_EQ(client->ReadLine(), "OK\n");
        return client;
    }

    testsupport::LoopbackModule m_module{kPassword};
};
