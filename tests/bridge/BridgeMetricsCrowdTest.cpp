// SPDX-License-Identifier: MIT
// The metrics endpoint under crowds of clients that hold, flood, trickle or never read: scrapes
// keep getting through, and the bridge keeps polling meanwhile.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "ChildProcess.h"
#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"
#include "tests/sim/RawClient.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/FileText.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kScrapeRequest = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
// The endpoint's bound on a request still coming in, and on a response still going out.
constexpr std::chrono::seconds kRequestBound{5};
// What a busy machine may add to it.
constexpr std::chrono::seconds kMargin{4};

struct Scraped {
    int status = 0;  // 0: no whole response came
    std::string body;
};

// One GET of /metrics over a connection of its own.
Scraped Scrape(std::uint16_t port, std::chrono::milliseconds limit = 5s) {
    RawClient client(port);
    client.Send(std::string(kScrapeRequest));
    const std::string response = client.ReadUntilEnd(limit);
    const std::size_t headEnd = response.find("\r\n\r\n");
    const std::size_t lengthAt = response.find("\r\nContent-Length: ");
    if (!response.starts_with("HTTP/1.1 ") || headEnd == std::string::npos ||
        lengthAt == std::string::npos || lengthAt > headEnd) {
        return {};
    }
    std::string body = response.substr(headEnd + 4);
    if (std::stoul(response.substr(lengthAt + 18)) != body.size()) {
        return {};
    }
    return {std::stoi(response.substr(9, 3)), std::move(body)};
}

// The descriptor number a process would get next: the lowest one it has not open.
int NextDescriptor(pid_t pid) {
    std::vector<int> open;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        open.push_back(std::stoi(entry.path().filename().string()));
    }
    std::sort(open.begin(), open.end());
    int next = 0;
    while (next < static_cast<int>(open.size()) && open[next] == next) {
        ++next;
    }
    return next;
}

Clock::duration Elapsed(Clock::time_point since) {
    return Clock::now() - since;
}

// A client that asks for the page and never reads: its receive window stays tiny and its
// segments small, so a page of over a hundred kilobytes cannot fit in the buffers between.
int NeverReadingClient(std::uint16_t port) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int smallest = 1;
    const int segment = 536;
    setsockopt(client, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    setsockopt(client, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(send(client, kScrapeRequest.data(), kScrapeRequest.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(kScrapeRequest.size()));
    return client;
}

class BridgeMetricsCrowdTest : public BridgeFixture {
  protected:
    // Ending the tracer would leave the bridge it traces running.
    void TearDown() override {
        if (m_traced) {
            kill(m_pid, SIGKILL);
        }
    }

    // A broker, one module, and the bridge with `extraModules` besides, serving its figures, run
    // by `tracer` when given; returns once a scrape shows the module up.
    void StartServing(const std::string& extraModules = "",
                      const std::vector<std::string>& tracer = {}) {
        StartBroker();
        StartModule();
        m_watcher = Watch(ModuleTopic(1, "+"));
        const std::string config = BrokerSection() +
                                   "[metrics]\nlisten = \"127.0.0.1:" + std::to_string(m_port) +
                                   "\"\n\n" + ModuleSections() + extraModules;
        if (tracer.empty()) {
            StartBridge(config);
            m_pid = static_cast<pid_t>(m_bridge->Pid());
        } else {
            std::vector<std::string> command = tracer;
            command.insert(command.end(), {built::kZr715BridgePath, "--config",
                                           m_directory.Write("bridge.toml", config).string()});
            m_bridge = std::make_unique<SpawnedProcess>(command);
            m_pid = ChildRunning(static_cast<pid_t>(m_bridge->Pid()), built::kZr715BridgePath);
            ASSERT_NE(m_pid, 0);
            m_traced = true;
        }
        ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "status"), "online", kWait));
        ASSERT_TRUE(ScrapeWithin(kWait, [](const Scraped& s) {
            return s.body.find("zr715_module_up{module=\"module-1\"} 1\n") != std::string::npos;
        }));
        m_from = m_watcher->Count();
        m_since = Clock::now();
    }

    // Scrapes until one is served whole and `holds` is true of it, for at most `limit`.
    bool ScrapeWithin(Clock::duration limit,
                      const std::function<bool(const Scraped&)>& holds = {}) const {
        for (const auto end = Clock::now() + limit; Clock::now() < end;
             std::this_thread::sleep_for(100ms)) {
            const Scraped scraped = Scrape(m_port);
            if (scraped.status == 200 && (!holds || holds(scraped))) {
                return true;
            }
        }
        return false;
    }

    // Since StartServing: the module stayed online and its state kept coming, about one a
    // poll (every 200 ms); asked for no less than one a second.
    void ExpectPollingWentOn() const {
        const std::vector<ReceivedMessage> messages = m_watcher->Messages();
        int states = 0;
        for (std::size_t i = m_from; i < messages.size(); ++i) {
            EXPECT_NE(messages[i].payload, "offline") << messages[i].topic;
            states += messages[i].topic == ModuleTopic(1, "state") ? 1 : 0;
        }
        EXPECT_GE(states,
                  std::chrono::duration_cast<std::chrono::seconds>(Elapsed(m_since)).count());
    }

    std::uint16_t m_port = FreeLoopbackPort();
    pid_t m_pid = 0;  // the bridge's
    bool m_traced = false;
    std::unique_ptr<TopicWatcher> m_watcher;
    std::size_t m_from = 0;
    Clock::time_point m_since;
};

// Twice the connection limit, held for a second: scrapes get through afterwards, and while such
// a crowd is held too.
TEST_F(BridgeMetricsCrowdTest, ScrapesGetThroughAfterAndWhileTwiceTheLimitIsHeld) {
    constexpr int kHeld = 32;
    StartServing();
    std::vector<std::unique_ptr<RawClient>> held;
    const auto hold = [&] {
        for (int i = 0; i < kHeld; ++i) {
            held.push_back(std::make_unique<RawClient>(m_port));
            ASSERT_TRUE(held.back()->Connected());
        }
        std::this_thread::sleep_for(1s);
    };
    hold();
    held.clear();
    EXPECT_TRUE(ScrapeWithin(kWait)) << "after";
    hold();
    const Clock::time_point asked = Clock::now();
    EXPECT_TRUE(ScrapeWithin(kWait)) << "while held";
    EXPECT_LT(Elapsed(asked), kMargin);
    EXPECT_TRUE(m_bridge->WaitForError(
        "metrics: over 16 connections: the oldest whose request was still coming let go", kWait));
    ExpectPollingWentOn();
}

TEST_F(BridgeMetricsCrowdTest, BurstOfThousandsOfConnectionsLeavesScrapesWorking) {
    constexpr int kConnections = 3000;
    constexpr int kBatch = 500;
    StartServing();
    for (int opened = 0; opened < kConnections; opened += kBatch) {
        std::vector<pollfd> batch;
        for (int i = 0; i < kBatch; ++i) {
            const platform::ConnectAttempt attempt = platform::StartConnect("127.0.0.1", m_port);
            ASSERT_NE(attempt.socket, platform::kNoSocket);
            batch.push_back({attempt.socket, POLLOUT, 0});
        }
        // Connected, or given up on by the system; never longer than a few seconds a batch.
        for (const auto end = Clock::now() + 5s; Clock::now() < end;) {
            if (std::all_of(batch.begin(), batch.end(),
                            [](const pollfd& entry) { return entry.revents != 0; })) {
                break;
            }
            poll(batch.data(), batch.size(), 100);
        }
        for (const pollfd& entry : batch) {
            close(entry.fd);
        }
    }
    EXPECT_TRUE(ScrapeWithin(kWait));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Scrape(m_port).status, 200) << "scrape " << i;
    }
    ExpectPollingWentOn();
}

// Sixteen clients each send their request a header line a second, and start again at once when
// they are let go.
TEST_F(BridgeMetricsCrowdTest, TricklingRequestsKeepNoScrapeOutPastTheRequestBound) {
    constexpr int kTricklers = 16;
    constexpr auto kWindow = 15s;
    StartServing();
    std::atomic<bool> stop = false;
    std::atomic<bool> started = false;
    std::thread tricklers([&] {
        std::vector<std::unique_ptr<RawClient>> clients(kTricklers);
        for (int line = 0; !stop; ++line) {
            for (std::unique_ptr<RawClient>& client : clients) {
                if (client) {
                    client->ReadUntilEnd(1ms);
                }
                if (!client || client->StreamEnd() != RawClient::End::Open) {
                    client = std::make_unique<RawClient>(m_port);
                    client->Send("GET /metrics HTTP/1.1\r\n");
                } else {
                    client->Send("X-Trickle: " + std::to_string(line) + "\r\n");
                }
            }
            started = true;
            std::this_thread::sleep_for(1s);
        }
    });
    while (!started) {
        std::this_thread::sleep_for(10ms);
    }
    Clock::time_point lastServed = Clock::now();
    Clock::duration longestOut{};
    for (const auto end = Clock::now() + kWindow; Clock::now() < end;
         std::this_thread::sleep_for(200ms)) {
        if (Scrape(m_port, kRequestBound + 2 * kMargin).status == 200) {
            longestOut = std::max(longestOut, Elapsed(lastServed));
            lastServed = Clock::now();
        }
    }
    longestOut = std::max(longestOut, Elapsed(lastServed));
    stop = true;
    tricklers.join();
    EXPECT_LT(longestOut, kRequestBound + kMargin)
        << std::chrono::duration_cast<std::chrono::milliseconds>(longestOut).count() << " ms";
    ExpectPollingWentOn();
}

// The page is large (many modules with long names), so a client that does not read leaves its
// answer half sent; sixteen such clients take every connection, and are let go within the
// answer's bound.
TEST_F(BridgeMetricsCrowdTest, ClientsThatNeverReadAreLetGoWithinTheResponseBound) {
    constexpr int kSilent = 16;
    constexpr int kAbsentModules = 200;
    const std::string nobody = std::to_string(FreeLoopbackPort());
    std::string absent;
    for (int i = 0; i < kAbsentModules; ++i) {
        absent += "[[module]]\nname = \"" + std::string(56, 'a') + std::to_string(1000 + i) +
                  "\"\naddress = \"127.0.0.1\"\nport = " + nobody + "\npassword_env = \"HOME\"\n\n";
    }
    StartServing(absent);
    std::vector<int> silent;
    for (int i = 0; i < kSilent; ++i) {
        silent.push_back(NeverReadingClient(m_port));
    }
    const Clock::time_point asked = Clock::now();
    EXPECT_TRUE(ScrapeWithin(kRequestBound + kMargin));
    EXPECT_LT(Elapsed(asked), kRequestBound + kMargin);
    // Now each reads: what was sent before it was let go, then the end of the connection.
    for (const int client : silent) {
        std::array<char, 4096> chunk;
        std::size_t read = 0;
        bool ended = false;
        for (const auto limit = Clock::now() + kWait; !ended && Clock::now() < limit;) {
            const platform::ReceiveResult received =
                platform::Receive(client, chunk.data(), chunk.size());
            if (received.status == platform::ReceiveStatus::WouldBlock) {
                platform::WaitUntilReady(client, platform::Readiness::Readable, limit);
            }
            read += received.count;
            ended = received.status == platform::ReceiveStatus::EndOfStream ||
                    received.status == platform::ReceiveStatus::Failed;
        }
        EXPECT_TRUE(ended) << read << " bytes read";
        close(client);
    }
    EXPECT_TRUE(
        m_bridge->WaitForError("metrics: an answer not taken within 5 s: connection reset", kWait));
    ExpectPollingWentOn();
}

// With no descriptor left for a connection, the listener rests between tries instead of
// spinning the loop, says why, and takes the waiting connections once descriptors are free.
TEST_F(BridgeMetricsCrowdTest, RunningOutOfDescriptorsNeitherSpinsNorStopsTheEndpoint) {
    constexpr int kWaiting = 4;
    // A loop spinning on the listener would try on every pass, hundreds of times a second.
    constexpr int kMostTriesASecond = 30;
    constexpr auto kWatched = 3s;
    const std::filesystem::path trace = m_directory.Path() / "trace";
    StartServing("", {STRACE_PATH, "-f", "-qq", "--seccomp-bpf", "-e", "trace=accept4", "-o",
                      trace.string()});
    rlimit before{};
    ASSERT_EQ(prlimit(m_pid, RLIMIT_NOFILE, nullptr, &before), 0);
    rlimit exhausted = before;
    exhausted.rlim_cur = static_cast<rlim_t>(NextDescriptor(m_pid));
    ASSERT_EQ(prlimit(m_pid, RLIMIT_NOFILE, &exhausted, nullptr), 0);

    std::vector<std::unique_ptr<RawClient>> waiting;
    for (int i = 0; i < kWaiting; ++i) {
        waiting.push_back(std::make_unique<RawClient>(m_port));
        waiting.back()->Send(std::string(kScrapeRequest));
    }
    ASSERT_TRUE(m_bridge->WaitForError(
        "metrics: cannot take a connection (no descriptor or buffer free)", kWait));
    const auto failedTries = [&trace] {
        const std::string text = FileText(trace);
        long count = 0;
        for (std::size_t at = 0; (at = text.find("EMFILE", at)) != std::string::npos; ++at) {
            ++count;
        }
        return count;
    };
    const long triesBefore = failedTries();
    std::this_thread::sleep_for(kWatched);
    const long tries = failedTries() - triesBefore;
    EXPECT_GT(tries, 0) << "it gave up";
    EXPECT_LT(tries, kMostTriesASecond * kWatched.count());

    ASSERT_EQ(prlimit(m_pid, RLIMIT_NOFILE, &before, nullptr), 0);
    for (const std::unique_ptr<RawClient>& client : waiting) {
        EXPECT_TRUE(client->ReadUntilEnd(kWait).starts_with("HTTP/1.1 200 OK\r\n"));
    }
    ExpectPollingWentOn();
}

// Polls every 200 ms change the figures, yet scrapes a twentieth of a second apart share one
// page a second.
TEST_F(BridgeMetricsCrowdTest, PageIsBuiltAtMostOnceASecond) {
    StartServing();
    std::vector<std::string> pages;
    const Clock::time_point first = Clock::now();
    for (const auto end = first + 2500ms; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
        const Scraped scraped = Scrape(m_port);
        ASSERT_EQ(scraped.status, 200);
        if (pages.empty() || pages.back() != scraped.body) {
            pages.push_back(scraped.body);
        }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Elapsed(first)).count();
    // One page from before the first scrape, then one a second at most.
    EXPECT_LE(static_cast<long>(pages.size()), seconds + 2);
    EXPECT_GE(pages.size(), 2u) << "the page never followed the polls";
}

}  // namespace
