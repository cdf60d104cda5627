// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/loopback/LoopbackModule.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/SpawnedProcess.h"

// A UTC time stamp as zr715ctl writes it, as a regular expression.
inline const std::string kTime = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)";

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A simulated module on an ephemeral 127.0.0.1 port and runs of the real zr715ctl against it.
class CtlFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPassword = "pw-7Hq2zX";

    void SetUp() override { StartSimulator({}); }

    // On `port`, or any free port when 0.
    void StartSimulator(zr715sim::SimulatorOptions options, std::uint16_t port = 0) {
        options.demo = false;
        ASSERT_TRUE(m_module.Start(options, port)) << m_module.Error();
    }

    zr715sim::Simulator& Sim() const { return m_module.Sim(); }

    // zr715ctl --address 127.0.0.1 --port <simulator> followed by `arguments`, with the right
    // password in the environment.
    SpawnOptions Ctl(const std::vector<std::string>& arguments) const {
        SpawnOptions options;
        options.arguments = {built::kZr715ctlPath, "--address", "127.0.0.1", "--port",
                             std::to_string(m_module.Port())};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {std::string("ZR715_PASSWORD=") + kPassword};
        return options;
    }

    ProcessOutcome RunCtl(const std::vector<std::string>& arguments) const {
        return RunProcess(Ctl(arguments));
    }

    // zr715ctl's close comes behind every byte it sent: after this the transcript is whole.
    void WaitUntilDisconnected() const {
        EXPECT_TRUE(Sim().WaitForOpenConnectionCount(0, std::chrono::seconds{5}));
    }

    // What reached the module after the password line, once zr715ctl has disconnected.
    std::string CommandsSent() const {
        WaitUntilDisconnected();
        const std::string transcript = Sim().Transcript();
        const std::string login = std::string(kPassword) + "\n";
        return transcript.starts_with(login) ? transcript.substr(login.size())
                                             : "(no login) " + transcript;
    }

    testsupport::LoopbackModule m_module{kPassword};
};
