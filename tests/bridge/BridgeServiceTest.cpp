// SPDX-License-Identifier: MIT
// The hardened unit still lets the bridge work: every system call the bridge makes, through TLS
// with a client certificate, discovery, polls, a command and a clean stop, passes the unit's
// system call filter.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "BridgeFixture.h"
#include "SystemCallFilter.h"
#include "tests/support/FileText.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kChildLimit = 5s;
constexpr auto kLookAgain = 20ms;

// The child of the process `parent` that runs `program` (strace's: the bridge it traces, not the
// children it starts to try out what the kernel can do).
pid_t ChildRunning(pid_t parent, const std::filesystem::path& program) {
    const std::string task = std::to_string(parent);
    const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream children("/proc/" + task + "/task/" + task + "/children");
        for (pid_t child; children >> child;) {
            std::error_code error;
            const std::filesystem::path runs =
                std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
            if (!error && std::filesystem::equivalent(runs, program, error)) {
                return child;
            }
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    return 0;
}

class BridgeServiceTest : public BridgeFixture {};

TEST_F(BridgeServiceTest, UnitsSystemCallFilterLetsThroughEverythingTheBridgeCalls) {
    const std::set<std::string> allowed = AllowedSystemCalls(FileText(ZR715_BRIDGE_UNIT_PATH));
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
    SpawnedProcess strace(
        {STRACE_PATH, "-f", "-qq", "-o", trace, ZR715_BRIDGE_PATH, "--config", config});
    ASSERT_TRUE(strace.Started());
    const pid_t bridge = ChildRunning(strace.Pid(), ZR715_BRIDGE_PATH);
    ASSERT_NE(bridge, 0);

    const std::unique_ptr<TopicWatcher> watcher = Watch();
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));
    watcher->Publish(ModuleTopic(1, "output/2/set"), "ON");
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait));
    kill(bridge, SIGTERM);
    const ProcessOutcome outcome = strace.Finish();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ASSERT_TRUE(watcher->WaitFor(BridgeStatusTopic(), "offline", kWait));

    const std::set<std::string> made = SystemCallsMade(FileText(trace));
    EXPECT_TRUE(made.contains("epoll_wait")) << "no trace of the bridge";
    for (const std::string& call : made) {
        EXPECT_TRUE(allowed.contains(call)) << call << " is filtered out by the unit";
    }
}

}  // namespace
