#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RawClient.h"
#include "sim/Simulator.h"

// A simulator on an ephemeral 127.0.0.1 port, and clients that talk to it.
class SimulatorFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPassword = "secret";

    void StartSimulator(zr715sim::SimulatorOptions options = {}) {
        options.listenAddress = "127.0.0.1";
        options.port = 0;
        options.password = kPassword;
        m_simulator = std::make_unique<zr715sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(m_simulator->Start(&error)) << error;
    }

    zr715sim::Simulator& Sim() { return *m_simulator; }

    std::unique_ptr<RawClient> Connect() {
        auto client = std::make_unique<RawClient>(m_simulator->Port());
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

    std::unique_ptr<zr715sim::Simulator> m_simulator;
};
