// SPDX-License-Identifier: MIT
// A real scrape of the bridge's figures while its modules come and go.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "BridgeFixture.h"
#include "MetricsPage.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/LoopbackPeer.h"

namespace {

// How many of `pid`'s sockets listen for TCP connections.
int ListeningSockets(pid_t pid) {
    std::set<std::string> sockets;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:[")) {
            sockets.insert(target.substr(8, target.size() - 9));
        }
    }
    int listening = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string field[10];
            for (std::string& next : field) {
                fields >> next;
            }
            // Field 4 is the state (0A: listening), field 10 the socket's inode.
            listening += field[3] == "0A" && sockets.contains(field[9]) ? 1 : 0;
        }
    }
    return listening;
}

// Every poll reads channel 1 first; nothing else asks for it here.
constexpr const char* kFirstLineOfAPoll = "get_input1";

// How often `text` holds `part`.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The version as `zr715-bridge --version` prints it, without the program's name.
std::string PrintedVersion() {
    const ProcessOutcome outcome = RunProcess({built::kZr715BridgePath, "--version"});
    const std::string prefix = "zr715-bridge ";
    if (outcome.exitCode != 0 || !outcome.out.starts_with(prefix) || !outcome.out.ends_with('\n')) {
        return "unreadable: " + outcome.out;
    }
    return outcome.out.substr(prefix.size(), outcome.out.size() - prefix.size() - 1);
}

using namespace std::chrono_literals;

class BridgeMetricsTest : public BridgeFixture {
  protected:
    // What curl got from `path`, and the HTTP status.
    std::pair<std::string, std::string> Fetch(const std::string& path,
                                              const std::string& method = "GET") const {
        const ProcessOutcome outcome =
            RunProcess({CURL_PATH, "-sS", "--max-time", "5", "-X", method, "-w", "\n%{http_code}",
                        "http://127.0.0.1:" + std::to_string(m_port) + path});
        const std::size_t end = outcome.out.rfind('\n');
        if (outcome.exitCode != 0 || end == std::string::npos) {
            return {outcome.err, "none"};
        }
        return {outcome.out.substr(0, end), outcome.out.substr(end + 1)};
    }

    // Scrapes until `holds` is true of the page; the last page either way.
    MetricsPage ScrapeUntil(const std::function<bool(const MetricsPage&)>& holds) const {
        MetricsPage page;
        for (auto end = std::chrono::steady_clock::now() + kWait;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms)) {
            const auto [body, status] = Fetch("/metrics");
            if (status == "200") {
                page = ReadMetricsPage(body);
                if (holds(page)) {
                    break;
                }
            }
        }
        return page;
    }

    static std::string Up(const std::string& module) {
        return "zr715_module_up{module=\"" + module + "\"}";
    }
    static std::string Of(const std::string& series, const std::string& module) {
        return series + "{module=\"" + module + "\"}";
    }
    static long Figure(const MetricsPage& page, const std::string& series) {
        const auto found = page.samples.find(series);
        return found == page.samples.end() ? -1 : std::stol(found->second);
    }
    std::string MetricsSection() const {
        return "[metrics]\nlisten = \"127.0.0.1:" + std::to_string(m_port) + "\"\n\n";
    }

    std::uint16_t m_port = FreeLoopbackPort();
};

TEST_F(BridgeMetricsTest, ScrapesFollowModulesComingAndGoing) {
    StartBroker();
    StartModule();
    const std::uint16_t modulePort = m_modules.front().Port();
    // Nobody listens there: a module that is never up.
    const std::string absent = "[[module]]\nname = \"absent\"\naddress = \"127.0.0.1\"\nport = " +
                               std::to_string(FreeLoopbackPort()) +
                               "\npassword_env = \"HOME\"\ninterval_ms = 200\n\n";
    StartBridge(BrokerSection() + MetricsSection() + ModuleSections() + absent);

    MetricsPage page = ScrapeUntil([](const MetricsPage& p) {
        return Figure(p, Up("module-1")) == 1 && Figure(p, "zr715_bridge_broker_connected") == 1 &&
               Figure(p, "zr715_module_reconnects_total{module=\"absent\"}") >= 1;
    });
    EXPECT_EQ(Figure(page, Up("module-1")), 1);
    EXPECT_EQ(Figure(page, Up("absent")), 0);
    EXPECT_EQ(ListeningSockets(m_bridge->Pid()), 1);
    EXPECT_GE(Figure(page, "zr715_module_reconnects_total{module=\"absent\"}"), 1);
    EXPECT_EQ(Figure(page, "zr715_module_reconnects_total{module=\"module-1\"}"), 0);
    EXPECT_EQ(Figure(page, "zr715_module_missing_replies_total{module=\"module-1\"}"), 0);
    EXPECT_GE(Figure(page, "zr715_module_polls_total{module=\"module-1\"}"), 1);
    EXPECT_EQ(Figure(page, "zr715_bridge_broker_connected"), 1);
    EXPECT_GT(Figure(page, "zr715_bridge_messages_published_total"), 0);
    EXPECT_GT(
        std::stod(page.samples["zr715_module_last_poll_duration_seconds{module=\"module-1\"}"]),
        0.0);
    // Polled in full within the last interval, on a page at most a second old.
    const std::string lastSuccessSeries =
        Of("zr715_module_last_success_timestamp_seconds", "module-1");
    ASSERT_TRUE(page.samples.contains(lastSuccessSeries));
    const double lastSuccess = std::stod(page.samples[lastSuccessSeries]);
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(lastSuccess, now, 5.0);
    // Never polled: no figures of a poll yet, rather than a zero that looks like a fast one.
    for (const char* series :
         {"zr715_module_last_poll_duration_seconds", "zr715_module_last_poll_lateness_seconds",
          "zr715_module_last_success_timestamp_seconds"}) {
        EXPECT_FALSE(page.samples.contains(Of(series, "absent"))) << series;
        EXPECT_TRUE(page.types.contains(series)) << series;
    }
    EXPECT_EQ(page.samples["zr715_bridge_build_info{version=\"" + PrintedVersion() + "\"}"], "1");

    m_modules.front().Stop();
    page = ScrapeUntil([](const MetricsPage& p) {
        return Figure(p, Up("module-1")) == 0 &&
               Figure(p, "zr715_module_reconnects_total{module=\"module-1\"}") >= 1;
    });
    EXPECT_EQ(Figure(page, Up("module-1")), 0);
    EXPECT_GE(Figure(page, "zr715_module_reconnects_total{module=\"module-1\"}"), 1);
    const long pollsWhileAway = Figure(page, "zr715_module_polls_total{module=\"module-1\"}");

    ASSERT_TRUE(m_modules.front().Start({}, modulePort)) << m_modules.front().Error();
    page = ScrapeUntil([](const MetricsPage& p) { return Figure(p, Up("module-1")) == 1; });
    EXPECT_EQ(Figure(page, Up("module-1")), 1);
    EXPECT_GT(Figure(page, "zr715_module_polls_total{module=\"module-1\"}"), pollsWhileAway);
}

// A module that answers its login and then nothing: the bridge gives up on it after a few lines
// and drops the poll under way, whose missing replies still count.
TEST_F(BridgeMetricsTest, MissingRepliesMatchTheLogAndTheTranscript) {
    StartBroker();
    zr715sim::SimulatorOptions silent;
    silent.faults.silentAfterLogin = true;
    testsupport::LoopbackModule& module = m_modules.emplace_back(kModulePassword);
    ASSERT_TRUE(module.Start(silent)) << module.Error();
    StartBridge(BrokerSection() + MetricsSection() + ModuleSections());
    const std::string gaveUp = "module module-1: no replies to 4 lines in a row";
    ASSERT_TRUE(m_bridge->WaitForError(gaveUp, kWait));
    // Gone, so that its transcript holds every line the bridge will ever send it.
    module.Stop();

    // Each connection: the password, which is answered, the poll's lines, which are not, and
    // the goodbye, which owes nothing.
    long unanswered = 0;
    long polls = 0;
    for (const std::string& connection : module.Sim().ConnectionTranscripts()) {
        std::istringstream lines(connection);
        for (std::string line; std::getline(lines, line);) {
            unanswered += line != kModulePassword && line != "quit" ? 1 : 0;
            polls += line == kFirstLineOfAPoll ? 1 : 0;
        }
    }
    const std::string missingSeries = Of("zr715_module_missing_replies_total", "module-1");
    const std::string pollsSeries = Of("zr715_module_polls_total", "module-1");
    const MetricsPage page = ScrapeUntil([&](const MetricsPage& p) {
        return Figure(p, missingSeries) == unanswered && Figure(p, pollsSeries) == polls;
    });
    EXPECT_EQ(Figure(page, missingSeries), unanswered);
    EXPECT_EQ(Figure(page, pollsSeries), polls);
    EXPECT_EQ(Figure(page, Up("module-1")), 0);
    EXPECT_FALSE(
        page.samples.contains(Of("zr715_module_last_success_timestamp_seconds", "module-1")));

    ASSERT_TRUE(m_bridge->Signal(SIGTERM));
    const ProcessOutcome outcome = m_bridge->Finish(kWait);
    const int timesGivenUp = Occurrences(outcome.err, gaveUp);
    EXPECT_GE(timesGivenUp, 1) << outcome.err;
    EXPECT_GE(Figure(page, missingSeries), 4L * timesGivenUp) << outcome.err;
}

TEST_F(BridgeMetricsTest, OnlyGetOfTheMetricsPathIsServed) {
    StartBroker();
    StartModule();
    StartBridge(BrokerSection() + MetricsSection() + ModuleSections());
    ScrapeUntil([](const MetricsPage& p) { return !p.samples.empty(); });
    EXPECT_EQ(Fetch("/metrics").second, "200");
    EXPECT_EQ(Fetch("/").second, "404");
    EXPECT_EQ(Fetch("/metrics", "POST").second, "405");
}

TEST_F(BridgeMetricsTest, TakenAddressEndsTheStartWithItsReason) {
    StartBroker();
    StartModule();
    const testsupport::LoopbackPeer holder;
    StartBridge(BrokerSection() + "[metrics]\nlisten = \"127.0.0.1:" +
                std::to_string(holder.Port()) + "\"\n\n" + ModuleSections());
    const ProcessOutcome outcome = m_bridge->Finish(kWait);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("metrics: cannot listen on 127.0.0.1:" +
                               std::to_string(holder.Port()) + ": Address already in use"),
              std::string::npos)
        << outcome.err;
}

TEST_F(BridgeMetricsTest, WithoutTheSectionNothingListens) {
    StartBroker();
    StartModule();
    StartBridge(BrokerSection() + ModuleSections());
    ASSERT_TRUE(m_bridge->WaitForError("serving 1 modules", kWait));
    // The bridge's own sockets, not a port: tests running beside this one may listen anywhere.
    EXPECT_EQ(ListeningSockets(m_bridge->Pid()), 0);
}

}  // namespace
