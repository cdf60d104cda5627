// SPDX-License-Identifier: MIT
// Counter totals through the real bridge, between a real broker and a simulated module: over a
// module restart, a clear through the bridge, a clean restart of the bridge from its state file,
// kills of the bridge in the middle of writing that file, and a state folder with a FIFO or a link
// planted in it.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "BridgeFixture.h"
#include "ChildProcess.h"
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

// The total a state file holds for module-1's channel; none when it holds no such entry.
std::optional<std::uint64_t> SavedTotal(const std::filesystem::path& path) {
    const Json json = StateJson(path);
    if (json.is_discarded() || !json.contains("modules") || !json["modules"].contains("module-1") ||
        !json["modules"]["module-1"].contains(std::to_string(kChannel))) {
        return std::nullopt;
    }
    const Json& entry = json["modules"]["module-1"][std::to_string(kChannel)];
    return entry["base"].get<std::uint64_t>() + entry["last"].get<std::uint64_t>();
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
