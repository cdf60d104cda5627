// SPDX-License-Identifier: MIT
// Counter totals through the real bridge, between a real broker and a simulated module: over a
// module restart, a clear through the bridge, a clean restart of the bridge from its state file,
// kills of the bridge in the middle of writing that file, lines nobody asked for, a reload or a
// run of the bridge that leaves a module out before it comes back, a module's totals forgotten,
// and a state folder with a FIFO or a link planted in it.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "BridgeFixture.h"
#include "ChildProcess.h"
#include "ScriptedLineModule.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/FileText.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr int kChannel = 3;
// Each sync of the state file held up this long (strace's fault injection, in microseconds), so
// that a kill surely lands while the temporary file is written and not yet renamed.
constexpr const char* kSyncDelay = "fsync:delay_enter=1000000";
constexpr auto kTotalsLookAgain = 10ms;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kTotalsLookAgain);
    }
    return true;
}

// The state file's JSON; discarded when `path` holds none. Only a regular file is read: a FIFO
// planted there would wait for a writer.
Json StateJson(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
        return Json(Json::value_t::discarded);
    }
    return Json::parse(FileText(path), nullptr, false);
}

// The total a state file holds for `module`'s `channel`; none when it holds no such entry.
std::optional<std::uint64_t> SavedTotal(const std::filesystem::path& path,
                                        const std::string& module = "module-1",
                                        int channel = kChannel) {
    const Json json = StateJson(path);
    const std::string key = std::to_string(channel);
    if (json.is_discarded() || !json.contains("modules") || !json["modules"].contains(module) ||
        !json["modules"][module].contains(key)) {
        return std::nullopt;
    }
    return json["modules"][module][key]["total"].get<std::uint64_t>();
}

class BridgeTotalsTest : public BridgeFixture {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(State());
        StartBroker();
        StartModule();
        m_modulePort = m_modules.front().Port();
        m_watcher = Watch();
    }

    std::filesystem::path State() const { return m_directory.Path() / "state"; }
    std::filesystem::path StateFile() const { return State() / "totals.json"; }
    std::string Config() const {
        return BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" + ModuleSections();
    }
    std::vector<std::string> StateArguments() const { return {"--state-dir", State().string()}; }
    // A [[module]] named `name` on 127.0.0.1 at `port`, polled as the fixture's modules are.
    std::string Section(const std::string& name, std::uint16_t port) const {
        const std::string passwordFile =
            m_directory.Write("module-password", std::string(kModulePassword) + "\n").string();
        return "[[module]]\nname = \"" + name +
               "\"\naddress = \"127.0.0.1\"\nport = " + std::to_string(port) +
               "\npassword_file = \"" + passwordFile +
               "\"\ninterval_ms = 200\ntimeout_ms = 300\n\n";
    }
    zr715sim::Simulator& Module() { return m_modules.front().Sim(); }

    // Pulses on the channel's input: each rising edge counts.
    void Pulse(int count) {
        for (int i = 0; i < count; ++i) {
            Module().SetInput(kChannel, true);
            Module().SetInput(kChannel, false);
        }
    }
    // The module starts again on its port, every counter at zero.
    void RestartModule() {
        ASSERT_TRUE(m_modules.front().Start({}, m_modulePort)) << m_modules.front().Error();
    }
    bool TotalPublished(std::uint64_t value) {
        return m_watcher->WaitFor(ModuleTopic(1, "total/3"), std::to_string(value), kWait)
            .has_value();
    }
    ProcessOutcome StopBridge() {
        m_bridge->Signal(SIGTERM);
        return m_bridge->Finish();
    }

    std::uint16_t m_modulePort = 0;
    std::unique_ptr<TopicWatcher> m_watcher;
};

TEST_F(BridgeTotalsTest, TotalKeepsTheSumOverAModuleRestartAndAClearThroughTheBridge) {
    StartBridge(Config(), StateArguments());
    Pulse(4);
    ASSERT_TRUE(TotalPublished(4));
    Module().SetCounter(kChannel, 40);
    ASSERT_TRUE(TotalPublished(40));

    std::size_t before = m_watcher->Count();
    RestartModule();
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "counter/3"), "0", kWait, before));
    Pulse(5);
    ASSERT_TRUE(TotalPublished(45)) << "the restart lost the counts before it";

    before = m_watcher->Count();
    m_watcher->Publish(ModuleTopic(1, "counter/3/reset"), "");
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "result"), std::nullopt, kWait, before));
    EXPECT_EQ(Module().Counter(kChannel), 0u);
    Pulse(2);
    ASSERT_TRUE(TotalPublished(47)) << "the clear lost the counts before it";

    std::uint64_t highest = 0;
    for (const ReceivedMessage& message : m_watcher->Messages()) {
        if (message.topic == ModuleTopic(1, "total/3")) {
            EXPECT_GE(std::stoull(message.payload), highest) << "a total went down";
            highest = std::stoull(message.payload);
        }
    }
    const std::unique_ptr<TopicWatcher> late = Watch();
    const auto retained = late->WaitFor(ModuleTopic(1, "total/3"), "47", kWait);
    ASSERT_TRUE(retained);
    EXPECT_TRUE(late->Messages()[*retained].retained);
    EXPECT_EQ(StopBridge().exitCode, 0);
    EXPECT_EQ(SavedTotal(StateFile()), 47u);
}

TEST_F(BridgeTotalsTest, TotalsContinueFromTheStateFileAfterACleanStop) {
    StartBridge(Config(), StateArguments());
    Pulse(6);
    ASSERT_TRUE(TotalPublished(6));
    const ProcessOutcome stopped = StopBridge();
    ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
    EXPECT_EQ(SavedTotal(StateFile()), 6u) << "written at the stop";

    // While the bridge is away the module restarts and counts on.
    RestartModule();
    Pulse(3);
    StartBridge(Config(), StateArguments());
    EXPECT_TRUE(TotalPublished(9));
    EXPECT_TRUE(m_bridge->WaitForError("counter totals of 1 modules read from", kWait));
}

TEST_F(BridgeTotalsTest, ServiceManagersStateDirectoryServesWhenNoFolderIsGiven) {
    const std::string config = m_directory.Write("bridge.toml", Config()).string();
    SpawnOptions options;
    options.arguments = {built::kZr715BridgePath, "--config", config};
    options.environment = {"STATE_DIRECTORY=" + State().string()};
    m_bridge = std::make_unique<SpawnedProcess>(options);
    Pulse(2);
    ASSERT_TRUE(TotalPublished(2));
    ASSERT_EQ(StopBridge().exitCode, 0);
    EXPECT_EQ(SavedTotal(StateFile()), 2u);
}

TEST_F(BridgeTotalsTest, WithoutAStateFolderTotalsArePublishedAndNotKept) {
    StartBridge(Config());
    Pulse(2);
    ASSERT_TRUE(TotalPublished(2));
    const ProcessOutcome stopped = StopBridge();
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_NE(stopped.err.find("counter totals are not kept over a restart"), std::string::npos)
        << stopped.err;
    EXPECT_TRUE(std::filesystem::is_empty(State()));
}

TEST_F(BridgeTotalsTest, ForeignStateFileIsSetAsideAndTotalsStartAfresh) {
    m_directory.Write("state/totals.json", R"({"kind":"someone else's","version":1})");
    StartBridge(Config(), StateArguments());
    Pulse(2);
    ASSERT_TRUE(TotalPublished(2));
    ASSERT_TRUE(m_bridge->WaitForError("set aside as", kWait));
    ASSERT_EQ(StopBridge().exitCode, 0);
    EXPECT_EQ(SavedTotal(StateFile()), 2u);
    std::size_t setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(State())) {
        if (entry.path().filename().string().starts_with("totals.json.corrupt-")) {
            ++setAside;
            EXPECT_EQ(FileText(entry.path()), R"({"kind":"someone else's","version":1})");
        }
    }
    EXPECT_EQ(setAside, 1u);
}

// Each round kills the bridge while it writes the file: the new totals are in the temporary file,
// not yet renamed over the file. The file then still parses and holds an earlier total, never a
// lower one than the round before; a start after the kills goes on from there.
TEST_F(BridgeTotalsTest, KillInTheMiddleOfAWriteLeavesAnEarlierWholeFile) {
    const std::string config = m_directory.Write("bridge.toml", Config()).string();
    const std::filesystem::path temporary = State() / "totals.json.new";
    std::uint64_t counted = 0;
    std::optional<std::uint64_t> saved;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        SpawnedProcess strace({STRACE_PATH, "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                               "-e", std::string("inject=") + kSyncDelay, built::kZr715BridgePath,
                               "--config", config, "--state-dir", State().string()});
        const pid_t bridge = ChildRunning(strace.Pid(), built::kZr715BridgePath);
        ASSERT_NE(bridge, 0);
        Pulse(3);
        counted += 3;
        ASSERT_TRUE(WaitUntil([&] { return SavedTotal(temporary) == counted; }, kWait));
        kill(bridge, SIGKILL);
        strace.Finish();

        EXPECT_TRUE(std::filesystem::exists(temporary)) << "the kill came after the rename";
        if (std::filesystem::exists(StateFile())) {
            EXPECT_FALSE(StateJson(StateFile()).is_discarded()) << FileText(StateFile());
            const std::optional<std::uint64_t> now = SavedTotal(StateFile());
            ASSERT_TRUE(now || !saved);
            EXPECT_LE(now.value_or(0), counted);
            EXPECT_GE(now.value_or(0), saved.value_or(0));
            saved = now;
        } else {
            EXPECT_FALSE(saved) << "the file went away";
        }
    }
    // The module counted on all the time, so nothing is lost.
    StartBridge(Config(), StateArguments());
    EXPECT_TRUE(TotalPublished(counted));
}

// The channel a question such as get_icnt3 names.
std::size_t ChannelOf(const std::string& line) {
    return static_cast<std::size_t>(line.back() - '0');
}

// A module that sends a stray "9" just before every third counter reply: the bridge reads it as
// that counter (lines carry no number), which went down without a clear. Not a restart: the
// totals stay what the counters hold.
TEST_F(BridgeTotalsTest, LinesNobodyAskedForLeaveTheTotalsOfConstantCountersAlone) {
    constexpr std::array<std::uint64_t, 8> kCounters{111, 222, 333, 444, 555, 666, 777, 888};
    constexpr int kUnaskedLines = 12;
    std::atomic<int> unasked{0};
    int counterQuestions = 0;  // the module's thread alone
    const ScriptedLineModule noisy(kModulePassword, [&](const std::string& line) -> std::string {
        if (line.starts_with("get_icnt")) {
            const std::string reply = std::to_string(kCounters.at(ChannelOf(line) - 1)) + "\n";
            // The first poll is answered plainly: a first reading is believed as it comes.
            if (++counterQuestions <= 8 || counterQuestions % 3 != 0) {
                return reply;
            }
            ++unasked;
            return "9\n" + reply;
        }
        return line.starts_with("get_input") ? "0\n" : "OK\n";
    });
    StartBridge(
        BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" + Section("noisy", noisy.Port()),
        StateArguments());
    ASSERT_TRUE(WaitUntil([&] { return unasked >= kUnaskedLines; }, kWait));
    for (int channel = 1; channel <= 8; ++channel) {
        ASSERT_TRUE(
            m_watcher->WaitFor("zr715/noisy/total/" + std::to_string(channel), std::nullopt, kWait))
            << channel;
    }
    const ProcessOutcome stopped = StopBridge();
    ASSERT_EQ(stopped.exitCode, 0) << stopped.err;

    bool strayTakenAsCounter = false;
    for (const ReceivedMessage& message : m_watcher->Messages()) {
        if (message.topic.starts_with("zr715/noisy/counter/")) {
            strayTakenAsCounter = strayTakenAsCounter || message.payload == "9";
        } else if (message.topic.starts_with("zr715/noisy/total/")) {
            EXPECT_EQ(message.payload, std::to_string(kCounters.at(ChannelOf(message.topic) - 1)))
                << message.topic;
        }
    }
    EXPECT_TRUE(strayTakenAsCounter) << "the stray line never landed on a counter question";
    for (int channel = 1; channel <= 8; ++channel) {
        EXPECT_EQ(SavedTotal(StateFile(), "noisy", channel), kCounters.at(channel - 1)) << channel;
    }
    EXPECT_NE(stopped.err.find("reading not taken; 9 after"), std::string::npos) << stopped.err;
}

// A stray "9" lands on counter 3, and the next few counter 3 replies do not fit (ERROR): the
// bridge still shows the 9 for that counter, but no reply brought it again, so nothing agrees
// with it, and the total stays.
TEST_F(BridgeTotalsTest, CounterKeptFromAnEarlierReplyIsNoSecondReading) {
    constexpr int kStray = 5;
    constexpr int kUnfitAfterIt = 4;
    std::atomic<int> asked{0};
    const ScriptedLineModule module(kModulePassword, [&](const std::string& line) -> std::string {
        if (line != "get_icnt3") {
            return "0\n";
        }
        const int question = ++asked;
        if (question == kStray) {
            return "9\n";
        }
        return question > kStray && question <= kStray + kUnfitAfterIt ? "ERROR busy\n" : "333\n";
    });
    StartBridge(
        BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" + Section("module-1", module.Port()),
        StateArguments());
    ASSERT_TRUE(WaitUntil([&] { return asked >= kStray + kUnfitAfterIt + 3; }, kWait));
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "total/3"), std::nullopt, kWait));
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "counter/3"), "9", kWait));
    ASSERT_EQ(StopBridge().exitCode, 0);
    for (const ReceivedMessage& message : m_watcher->Messages()) {
        if (message.topic == ModuleTopic(1, "total/3")) {
            EXPECT_EQ(message.payload, "333");
        }
    }
    EXPECT_EQ(SavedTotal(StateFile()), 333u);
}

// A reload drops a module (say a file saved in the middle of an edit) and the next brings it
// back; meanwhile the module restarted and counted a little. Its total goes on from where it was,
// and the state file keeps it all the while.
TEST_F(BridgeTotalsTest, ModuleTakenAwayByAReloadAndBroughtBackContinuesItsTotal) {
    StartModule();
    const std::uint16_t secondPort = m_modules[1].Port();
    const auto reload = [this](const std::string& modules, const std::string& says) {
        m_directory.Write("bridge.toml",
                          BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" + modules);
        m_bridge->Signal(SIGHUP);
        ASSERT_TRUE(m_bridge->WaitForError(says, kWait));
    };
    const std::string both = Section("module-1", m_modulePort) + Section("module-2", secondPort);
    StartBridge(BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" + both, StateArguments());
    m_modules[1].Sim().SetCounter(kChannel, 134);
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(2, "total/3"), "134", kWait));

    reload(Section("module-1", m_modulePort), "reloaded: 1 modules; 0 added, 1 removed");
    Pulse(2);
    ASSERT_TRUE(WaitUntil([&] { return SavedTotal(StateFile()) == 2u; }, kWait))
        << "no write after the reload";
    EXPECT_EQ(SavedTotal(StateFile(), "module-2"), 134u) << "the removed module left the file";

    ASSERT_TRUE(m_modules[1].Start({}, secondPort)) << m_modules[1].Error();
    m_modules[1].Sim().SetCounter(kChannel, 7);
    const std::size_t before = m_watcher->Count();
    reload(both, "reloaded: 2 modules; 1 added, 0 removed");
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(2, "total/3"), "141", kWait, before))
        << "the total did not go on from 134";
    ASSERT_EQ(StopBridge().exitCode, 0);
    EXPECT_EQ(SavedTotal(StateFile(), "module-2"), 141u);
}

// A module left out of the file for one run of the bridge (its totals written meanwhile for the
// module still there) and put back: its total goes on from where it was, never lower.
TEST_F(BridgeTotalsTest, ModuleLeftOutForARunAndPutBackContinuesItsTotal) {
    StartModule();
    const std::uint16_t secondPort = m_modules[1].Port();
    const std::string config = BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n";
    const std::string both = Section("module-1", m_modulePort) + Section("module-2", secondPort);
    StartBridge(config + both, StateArguments());
    m_modules[1].Sim().SetCounter(kChannel, 134);
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(2, "total/3"), "134", kWait));
    ASSERT_EQ(StopBridge().exitCode, 0);

    StartBridge(config + Section("module-1", m_modulePort), StateArguments());
    Pulse(2);
    ASSERT_TRUE(WaitUntil([&] { return SavedTotal(StateFile()) == 2u; }, kWait))
        << "no write for the module still there";
    const ProcessOutcome alone = StopBridge();
    ASSERT_EQ(alone.exitCode, 0);
    EXPECT_NE(alone.err.find("those of 1 modules not served now are kept"), std::string::npos)
        << alone.err;
    EXPECT_EQ(SavedTotal(StateFile(), "module-2"), 134u) << "the module left out left the file";

    m_modules[1].Sim().SetCounter(kChannel, 140);
    const std::size_t before = m_watcher->Count();
    StartBridge(config + both, StateArguments());
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(2, "total/3"), "140", kWait, before))
        << "the total did not go on from 134";
    ASSERT_EQ(StopBridge().exitCode, 0);
    const std::vector<ReceivedMessage> messages = m_watcher->Messages();
    for (std::size_t i = before; i < messages.size(); ++i) {
        if (messages[i].topic == ModuleTopic(2, "total/3") && !messages[i].payload.empty()) {
            EXPECT_GE(std::stoull(messages[i].payload), 134u);
        }
    }
    EXPECT_EQ(SavedTotal(StateFile(), "module-2"), 140u);
}

// --forget-totals takes one module's totals out of the stopped bridge's state file, which keeps
// its owner (root runs it on the service's file); a module of that name then starts afresh.
TEST_F(BridgeTotalsTest, ForgottenModuleStartsAfreshAndTheOthersKeepTheirTotals) {
    StartModule();
    const std::uint16_t secondPort = m_modules[1].Port();
    const std::string both = BrokerSection() + "[bridge]\nstate_interval_s = 1\n\n" +
                             Section("module-1", m_modulePort) + Section("module-2", secondPort);
    StartBridge(both, StateArguments());
    Pulse(2);
    m_modules[1].Sim().SetCounter(kChannel, 134);
    ASSERT_TRUE(TotalPublished(2));
    ASSERT_TRUE(m_watcher->WaitFor(ModuleTopic(2, "total/3"), "134", kWait));
    ASSERT_EQ(StopBridge().exitCode, 0);
    // Someone other than whoever forgets, as the service's dynamic user is to root.
    constexpr uid_t kServiceUser = 4711;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(StateFile().c_str(), kServiceUser, kServiceUser), 0);
    }

    const auto forget = [this](const char* module) {
        return RunProcess(
            {built::kZr715BridgePath, "--forget-totals", module, "--state-dir", State().string()});
    };
    const ProcessOutcome forgotten = forget("module-2");
    EXPECT_EQ(forgotten.exitCode, 0) << forgotten.err;
    EXPECT_FALSE(SavedTotal(StateFile(), "module-2"));
    EXPECT_EQ(SavedTotal(StateFile(), "module-1"), 2u);
    struct stat status {};
    ASSERT_EQ(stat(StateFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    if (root) {
        EXPECT_EQ(status.st_uid, kServiceUser);
        EXPECT_EQ(status.st_gid, kServiceUser);
    }
    const std::string before = FileText(StateFile());
    const ProcessOutcome again = forget("module-2");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("no counter totals of module module-2"), std::string::npos)
        << again.err;
    EXPECT_EQ(FileText(StateFile()), before);

    // Below 134 the total would have gone on from it, to 141.
    m_modules[1].Sim().SetCounter(kChannel, 7);
    const std::size_t restarted = m_watcher->Count();
    StartBridge(both, StateArguments());
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(2, "total/3"), "7", kWait, restarted));
    EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "total/3"), "2", kWait, restarted));
}

// Something planted in the state folder where the bridge writes or reads: it must neither wait
// on a FIFO (for ever, while nobody opens its other end) nor write through a link. Polling,
// publishing and saving go on, and SIGTERM is answered at once.
TEST_F(BridgeTotalsTest, FifoOrLinkInTheStateFolderCannotHoldUpTheBridge) {
    const std::filesystem::path outside = m_directory.Write("outside", "not the bridge's");
    const struct {
        const char* name;
        const char* file;
        std::function<int(const std::filesystem::path&)> plant;
    } kCases[] = {
        {"FIFO as the new copy", "totals.json.new",
         [](const auto& path) { return mkfifo(path.c_str(), 0600); }},
        {"link as the new copy", "totals.json.new",
         [&outside](const auto& path) { return symlink(outside.c_str(), path.c_str()); }},
        {"FIFO as the file", "totals.json",
         [](const auto& path) { return mkfifo(path.c_str(), 0600); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(State());
        std::filesystem::create_directory(State());
        ASSERT_EQ(c.plant(State() / c.file), 0);
        RestartModule();
        const std::size_t before = m_watcher->Count();
        StartBridge(Config(), StateArguments());
        Pulse(2);
        EXPECT_TRUE(WaitUntil([&] { return SavedTotal(StateFile()) == 2u; }, kWait))
            << "no totals saved";
        EXPECT_TRUE(m_watcher->WaitFor(ModuleTopic(1, "total/3"), "2", kWait, before));
        Pulse(1);
        EXPECT_TRUE(WaitUntil([&] { return SavedTotal(StateFile()) == 3u; }, kWait))
            << "saving stopped";
        EXPECT_EQ(FileText(outside), "not the bridge's");

        const auto signalled = std::chrono::steady_clock::now();
        m_bridge->Signal(SIGTERM);
        const ProcessOutcome stopped = m_bridge->Finish(kWait);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - signalled);
        std::printf("%s: SIGTERM answered in %lld ms\n", c.name,
                    static_cast<long long>(took.count()));
        EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
        EXPECT_LT(took, 5s);
        EXPECT_EQ(SavedTotal(StateFile()), 3u);
    }
}

}  // namespace
