// SPDX-License-Identifier: MIT
// Clients of a module reach it through the bridge's one connection to it, while the bridge polls.
#include <signal.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "bridge/serve/ModuleServer.h"
#include "bridge/serve/ServedClient.h"
#include "tests/sim/RawClient.h"
#include "tests/support/BuiltPaths.h"

namespace {

using namespace std::chrono_literals;

class BridgeServeTest : public BridgeFixture {
  protected:
    // A broker, one module with inputs and counters of its own, and the bridge serving it.
    void StartServing() {
        StartBroker();
        zr715sim::Simulator& module = StartModule();
        module.SetInput(2, true);
        module.SetCounter(7, 4711);
        m_watcher = Watch();
        StartBridge(BrokerSection() + ModuleSections() +
                    "serve = \"127.0.0.1:" + std::to_string(m_servePort) + "\"\n");
        ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "online", kWait));
    }

    SpawnOptions Ctl(const std::vector<std::string>& arguments) const {
        SpawnOptions options;
        options.arguments = {built::kZr715ctlPath, "--address", "127.0.0.1", "--port",
                             std::to_string(m_servePort)};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {std::string("ZR715_PASSWORD=") + kModulePassword};
        return options;
    }

    // Logged in through the bridge.
    std::unique_ptr<RawClient> LogIn() const {
        auto client = std::make_unique<RawClient>(m_servePort);
        EXPECT_EQ(client->ReadLine().value_or("none"), "ZR715 ready\n");
        client->Send(std::string(kModulePassword) + "\n");
        EXPECT_EQ(client->ReadLine().value_or("none"), "OK\n");
        return client;
    }

    std::uint16_t m_servePort = FreeLoopbackPort();
    std::unique_ptr<TopicWatcher> m_watcher;
};

// zr715ctl reads, switches and clears through the bridge as against the module, several at
// once, and the module still sees one connection: the bridge's, which goes on polling.
TEST_F(BridgeServeTest, ZrctlWorksThroughTheBridgeWhileItPolls) {
    StartServing();
    std::vector<std::unique_ptr<SpawnedProcess>> polls;
    for (int i = 0; i < 3; ++i) {
        polls.push_back(std::make_unique<SpawnedProcess>(Ctl({"--json", "poll"})));
    }
    for (const std::unique_ptr<SpawnedProcess>& poll : polls) {
        const ProcessOutcome outcome = poll->Finish();
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        std::vector<nlohmann::json> records;
        for (std::size_t at = 0, end; (end = outcome.out.find('\n', at)) != std::string::npos;
             at = end + 1) {
            records.push_back(nlohmann::json::parse(outcome.out.substr(at, end - at)));
        }
        ASSERT_EQ(records.size(), 8u) << outcome.out;
        EXPECT_EQ(records[1].at("input"), true);
        EXPECT_EQ(records[0].at("input"), false);
        EXPECT_EQ(records[6].at("counter"), 4711);
    }

    const ProcessOutcome set = RunProcess(Ctl({"set", "3", "on"}));
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_TRUE(m_modules[0].Sim().Output(3));
    const ProcessOutcome clear = RunProcess(Ctl({"clear", "7"}));
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    EXPECT_EQ(m_modules[0].Sim().Counter(7), 0u);
    const ProcessOutcome send = RunProcess(Ctl({"--json", "send", "get_icnt7"}));
    EXPECT_EQ(send.exitCode, 0) << send.err;
    EXPECT_EQ(nlohmann::json::parse(send.out),
              nlohmann::json({{"line", "get_icnt7"}, {"reply", "0"}}));

    EXPECT_EQ(m_modules[0].Sim().ConnectionCount(), 1);
    const std::size_t before = m_watcher->Count();
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait, before));

    const ProcessOutcome refused = RunProcess([&] {
        SpawnOptions options = Ctl({"poll"});
        options.environment = {"ZR715_PASSWORD=wrong"};
        return options;
    }());
    // The bridge answers a wrong password a second late, after the login limit of zr715ctl.
    EXPECT_EQ(refused.exitCode, 7) << refused.err;
    EXPECT_NE(refused.err.find("no answer to the login"), std::string::npos) << refused.err;
}

// Byte for byte, a client hears from the bridge what it hears from the module itself.
TEST_F(BridgeServeTest, ClientHearsWhatTheModuleSays) {
    StartServing();
    const std::string password = std::string(kModulePassword) + "\n";
    const std::string conversations[] = {
        "wrong\nget_input2\n",
        password + "get_input2\nget_icnt7\r\nbogus\nset_output9=1\n\nget_input1\nquit\n",
        password + std::string(3000, 'x') + "\nget_icnt7\nquit\nget_icnt7\n",
        password + "set_output4=1\nget_input4\nset_icnt5=0\nquit\n",
    };
    for (const std::string& conversation : conversations) {
        SCOPED_TRACE(conversation.substr(0, 60));
        std::string heard[2];
        for (const std::uint16_t port : {m_modules[0].Port(), m_servePort}) {
            RawClient client(port);
            ASSERT_TRUE(client.Connected());
            client.Send(conversation);
            // The bridge answers a wrong password a second late, and then lets its client go.
            heard[port == m_servePort] =
                client.ReadUntilEnd(zr715bridge::kServedRefusalDelay + 1500ms);
        }
        EXPECT_EQ(heard[1], heard[0]);
    }
}

// "quit" ends that client alone; the module connection and the other clients stay. A fifth
// client at once is let go, and so is every client while the module is away.
TEST_F(BridgeServeTest, ClientsComeAndGoWithoutTheModuleConnection) {
    StartServing();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(LogIn());
    }
    RawClient fifth(m_servePort);
    EXPECT_EQ(fifth.ReadUntilEnd(), "");
    EXPECT_NE(fifth.StreamEnd(), RawClient::End::Open);

    clients[0]->Send("quit\n");
    EXPECT_EQ(clients[0]->ReadUntilEnd(), "");
    EXPECT_NE(clients[0]->StreamEnd(), RawClient::End::Open);
    for (std::size_t i = 1; i < clients.size(); ++i) {
        clients[i]->Send("get_icnt7\n");
        EXPECT_EQ(clients[i]->ReadLine().value_or("none"), "4711\n");
    }
    clients[0] = LogIn();
    clients[0]->Send("get_input2\n");
    EXPECT_EQ(clients[0]->ReadLine().value_or("none"), "1\n");
    EXPECT_EQ(m_modules[0].Sim().ConnectionCount(), 1);

    const std::uint16_t modulePort = m_modules[0].Port();
    const std::size_t before = m_watcher->Count();
    m_modules[0].Stop();
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "offline", kWait, before));
    for (const std::unique_ptr<RawClient>& client : clients) {
        EXPECT_EQ(client->ReadUntilEnd(), "");
        EXPECT_NE(client->StreamEnd(), RawClient::End::Open);
    }
    RawClient whileAway(m_servePort);
    EXPECT_EQ(whileAway.ReadUntilEnd(), "");
    EXPECT_NE(whileAway.StreamEnd(), RawClient::End::Open);

    const std::size_t away = m_watcher->Count();
    ASSERT_TRUE(m_modules[0].Start({}, modulePort)) << m_modules[0].Error();
    m_modules[0].Sim().SetCounter(7, 815);
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "online", kWait, away));
    const std::unique_ptr<RawClient> back = LogIn();
    back->Send("get_icnt7\n");
    EXPECT_EQ(back->ReadLine().value_or("none"), "815\n");
}

// Callers that never log in cannot keep the others out: a client that logs in takes the place of
// the oldest of them, and each is let go kServedLoginTime after it came, however often it sends
// a byte of a line that never ends.
TEST_F(BridgeServeTest, CallersThatNeverLogInCannotHoldThePort) {
    StartServing();
    const auto came = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<RawClient>> callers;
    for (std::size_t i = 0; i < zr715bridge::ModuleServer::kPlaces; ++i) {
        callers.push_back(std::make_unique<RawClient>(m_servePort));
        EXPECT_EQ(callers.back()->ReadLine().value_or("none"), "ZR715 ready\n");
        callers.back()->Send("x");
    }
    // They have had their time to log in.
    std::this_thread::sleep_for(zr715bridge::kServedCallerGrace + 200ms);
    const std::unique_ptr<RawClient> client = LogIn();
    client->Send("get_icnt7\n");
    EXPECT_EQ(client->ReadLine().value_or("none"), "4711\n");
    EXPECT_EQ(callers[0]->ReadUntilEnd(), "");
    EXPECT_NE(callers[0]->StreamEnd(), RawClient::End::Open);

    const auto giveUp = came + zr715bridge::kServedLoginTime + 10s;
    std::vector<std::optional<std::chrono::steady_clock::time_point>> closedAt(callers.size());
    closedAt[0] = came;
    while (std::chrono::steady_clock::now() < giveUp &&
           std::count(closedAt.begin(), closedAt.end(), std::nullopt) > 0) {
        for (std::size_t i = 1; i < callers.size(); ++i) {
            if (!closedAt[i]) {
                callers[i]->Send("y");
                callers[i]->ReadUntilEnd(250ms);
                if (callers[i]->StreamEnd() != RawClient::End::Open) {
                    closedAt[i] = std::chrono::steady_clock::now();
                }
            }
        }
    }
    for (std::size_t i = 1; i < callers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(closedAt[i]);
        EXPECT_GE(*closedAt[i] - came, zr715bridge::kServedLoginTime - 1s);
    }
    client->Send("get_input2\n");
    EXPECT_EQ(client->ReadLine().value_or("none"), "1\n");
}

// A wrong password is answered a second after it came and its client let go soon after;
// guesses are logged with where they came from, thinned out so that a flood cannot fill the log.
TEST_F(BridgeServeTest, WrongPasswordsCostTimeAndAreLogged) {
    StartServing();
    // Refused callers give their places up at once.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (std::size_t i = 0; i < zr715bridge::ModuleServer::kPlaces; ++i) {
        crowd.push_back(std::make_unique<RawClient>(m_servePort));
        EXPECT_EQ(crowd.back()->ReadLine().value_or("none"), "ZR715 ready\n");
        crowd.back()->Send("guess\n");
    }
    std::this_thread::sleep_for(500ms);
    const std::unique_ptr<RawClient> client = LogIn();
    crowd.clear();

    for (int guess = 0; guess < 3; ++guess) {
        SCOPED_TRACE(guess);
        RawClient guesser(m_servePort);
        EXPECT_EQ(guesser.ReadLine().value_or("none"), "ZR715 ready\n");
        const auto sent = std::chrono::steady_clock::now();
        guesser.Send("wrong-" + std::to_string(guess) + "\n");
        EXPECT_EQ(guesser.ReadLine(kWait).value_or("none"), "ERROR password\n");
        EXPECT_GE(std::chrono::steady_clock::now() - sent, zr715bridge::kServedRefusalDelay);
        guesser.Send(std::string(kModulePassword) + "\nget_input2\n");
        EXPECT_EQ(guesser.ReadUntilEnd(kWait), "");
        EXPECT_NE(guesser.StreamEnd(), RawClient::End::Open);
        EXPECT_GE(std::chrono::steady_clock::now() - sent, zr715bridge::kServedRefusedTime);
    }
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    const std::string line = "wrong password on the serve port; from 127.0.0.1:";
    const std::size_t first = outcome.err.find(line);
    EXPECT_NE(first, std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find(line, first + 1), std::string::npos) << outcome.err;
}

// Lines of a client that the module leaves unanswered answer nothing to that client, and the
// module stays online with its other clients: only the bridge's own questions tell whether a
// module still answers.
TEST_F(BridgeServeTest, UnansweredLinesOfAClientLeaveTheModuleOnline) {
    StartServing();
    m_modules[0].Sim().SetUnanswered("hush");
    const std::unique_ptr<RawClient> other = LogIn();
    const std::unique_ptr<RawClient> client = LogIn();
    const std::size_t before = m_watcher->Count();
    for (int line = 0; line < 6; ++line) {
        client->Send("hush\n");
    }
    client->Send("get_icnt7\n");
    EXPECT_EQ(client->ReadLine(kWait).value_or("none"), "4711\n");
    other->Send("get_input2\n");
    EXPECT_EQ(other->ReadLine().value_or("none"), "1\n");
    EXPECT_FALSE(m_watcher->WaitFor(ModuleTopic(1, "status"), "offline", 1s, before));
    EXPECT_EQ(m_modules[0].Sim().ConnectionCount(), 1);
}

// A port already taken stops the bridge with the reason, before anything is polled.
TEST_F(BridgeServeTest, PortTakenStopsTheBridge) {
    StartBroker();
    StartModule();
    const std::uint16_t taken = m_modules[0].Port();
    StartBridge(BrokerSection() + ModuleSections() +
                "serve = \"127.0.0.1:" + std::to_string(taken) + "\"\n");
    const ProcessOutcome outcome = m_bridge->Finish(kWait);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("serve: cannot listen on 127.0.0.1:" + std::to_string(taken) +
                               ": Address already in use"),
              std::string::npos)
        << outcome.err;
}

}  // namespace
