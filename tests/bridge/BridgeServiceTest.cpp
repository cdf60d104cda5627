// SPDX-License-Identifier: MIT
// The hardened unit still lets the bridge work: every system call the bridge makes, through TLS
// with a client certificate, discovery, polls, a command, a clean stop and the state file it
// writes, passes the unit's system call filter.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "BridgeFixture.h"
#include "ChildProcess.h"
#include "SystemCallFilter.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/FileText.h"

namespace {

using namespace std::chrono_literals;

class BridgeServiceTest : public BridgeFixture {};

TEST_F(BridgeServiceTest, UnitsSystemCallFilterLetsThroughEverythingTheBridgeCalls) {
    const std::set<std::string> allowed = AllowedSystemCalls(FileText(built::kBridgeUnitPath));
    ASSERT_TRUE(allowed.contains("epoll_wait")) << "the unit's filter could not be read";
    const std::optional<TlsFiles> tls = MakeTlsFiles(m_directory.Path());
    ASSERT_TRUE(tls);
    StartBroker({std::nullopt, tls, true});
    StartModule();
    const std::string config =
        m_directory
            .Write("bridge.toml", "[broker]\nport = " + std::to_string(m_broker->TlsPort()) +
                                      "\nclient_id = \"" + kClientId + "\"\nca_file = \"" +
                                      tls->caCertificate.string() + "\"\ncert_file = \"" +
                                      tls->clientCertificate.string() + "\"\nkey_file = \"" +
                                      tls->clientKey.string() +
                                      "\"\n\n[discovery]\nenabled = true\n\n" + ModuleSections())
            .string();
    const std::string trace = (m_directory.Path() / "trace").string();
    // With a state folder: the totals written at the stop pass the filter too.
    const std::filesystem::path state = m_directory.Path() / "state";
    std::filesystem::create_directory(state);
    SpawnOptions traced;
    traced.arguments = {
        STRACE_PATH, "-f",   "-qq",         "-o",          trace, built::kZr715BridgePath,
        "--config",  config, "--state-dir", state.string()};
    // A sanitized build's leak check cannot run under ptrace and would fail the exit.
    traced.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    SpawnedProcess strace(traced);
    ASSERT_TRUE(strace.Started());
    const pid_t bridge = ChildRunning(strace.Pid(), built::kZr715BridgePath);
    ASSERT_NE(bridge, 0);

    const std::unique_ptr<TopicWatcher> watcher = Watch();
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));
    watcher->Publish(ModuleTopic(1, "output/2/set"), "ON");
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait));
    kill(bridge, SIGTERM);
    const ProcessOutcome outcome = strace.Finish();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ASSERT_TRUE(watcher->WaitFor(BridgeStatusTopic(), "offline", kWait));
    EXPECT_TRUE(std::filesystem::exists(state / "totals.json"));

    const std::set<std::string> made = SystemCallsMade(FileText(trace));
    EXPECT_TRUE(made.contains("epoll_wait")) << "no trace of the bridge";
    for (const std::string& call : made) {
        EXPECT_TRUE(allowed.contains(call)) << call << " is filtered out by the unit";
    }
}

}  // namespace
