// SPDX-License-Identifier: MIT
// The state file: its format, the atomic replacement, and what the bridge does with a file that
// is not its own or was left half written by a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "bridge/totals/AtomicFile.h"
#include "bridge/totals/TotalsFormat.h"
#include "bridge/totals/TotalsStore.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;
using zr715bridge::CounterTotal;
using zr715bridge::ModuleTotals;
using Clock = std::chrono::steady_clock;

// Follows counter totals from a reading to the disk and back. A TotalsBook adds up readings,
// TotalsText turns what it keeps into JSON, ReplaceFile puts that in place of the old file, and a
// TotalsStore decides when to write and loads the file at a start. The store tests read the result
// with a new store and book or straight from the file, so they see what was really written. Times
// are handed in as arguments, so no test waits for an interval to pass.
constexpr std::uint64_t kLargestReading = std::numeric_limits<std::uint64_t>::max();

// Only the names are filled in. The position in the list is the module number the book's calls
// take: with {"a", "b"}, module 1 is "b".
std::vector<zr715bridge::ModuleSettings> Modules(std::initializer_list<const char*> names) {
    std::vector<zr715bridge::ModuleSettings> modules;
    for (const char* name : names) {
        modules.emplace_back().name = name;
    }
    return modules;
}

// A counter read on `connection` at `time`.
zr715bridge::FreshReadings CounterReading(int channel, std::uint64_t value,
                                          std::uint64_t connection = 1,
                                          Clock::time_point time = Clock::now()) {
    // The connection number lets a test play a module that was reached anew: a lower value on a
    // new connection is a counter that began again.
    zr715bridge::FreshReadings fresh{{}, connection, time};
    // The value goes in twice, as the text and as the number parsed from it, and the two must
    // agree.
    fresh.channels.push_back(
        {channel, std::nullopt, zr715::CounterReading{std::to_string(value), value}});
    return fresh;
}

// The files in `directory`, by name.
std::set<std::string> Names(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TotalsFormatTest, WrittenTotalsReadBackTheSameAndAsPlainJson) {
    ModuleTotals press{"press-3", {}};
    // Channels count from 1 in the file and from 0 in the array, so index 0 is written under "1"
    // and index 7 under "8".
    press.channels[0] = {120, 7};
    // The largest 64-bit value would lose its last digits if it passed through a floating-point
    // number on the way.
    press.channels[7] = {kLargestReading, kLargestReading};
    const ModuleTotals idle{"idle_1", {}};
    const std::string text = zr715bridge::TotalsText({press, idle});

    const zr715bridge::ParsedTotals parsed = zr715bridge::ParseTotals(text);
    ASSERT_TRUE(parsed.totals) << parsed.problem;
    EXPECT_EQ(*parsed.totals, (std::vector<ModuleTotals>{press, idle}));
    const nlohmann::json json = nlohmann::json::parse(text);
    // The keys and values are spelled out here because a round trip alone would still pass if
    // writer and reader changed together, and files already on disk would then no longer be read.
    EXPECT_EQ(json["kind"], "zr715-bridge counter totals");
    EXPECT_EQ(json["version"], 2);
    EXPECT_EQ(json["modules"]["press-3"]["1"]["total"], 120);
    EXPECT_EQ(json["modules"]["press-3"]["1"]["last"], 7);
    EXPECT_EQ(json["modules"]["press-3"]["8"]["last"], kLargestReading);
    EXPECT_FALSE(json["modules"]["press-3"].contains("2")) << "no reading yet, nothing to keep";
    // A module without readings is still named in the file, with an empty object.
    EXPECT_TRUE(json["modules"]["idle_1"].empty());
}

// A file of the version before holds each total as what earlier runs of the counter added up
// to, plus the last reading.
TEST(TotalsFormatTest, FileOfTheVersionBeforeReadsAsBasePlusLast) {
    const zr715bridge::ParsedTotals parsed = zr715bridge::ParseTotals(
        R"({"kind":"zr715-bridge counter totals","version":1,"modules":{"press-3":{)"
        R"("3":{"base":1200,"last":17},"8":{"base":18446744073709551615,"last":2}}}})");
    ASSERT_TRUE(parsed.totals) << parsed.problem;
    ASSERT_EQ(parsed.totals->size(), 1u);
    // 1200 + 17 = 1217 becomes the total, and 17 stays the last reading.
    EXPECT_EQ(parsed.totals->front().channels[2], (CounterTotal{1217, 17}));
    // The sum stays at the largest value: 18446744073709551615 + 2 would otherwise wrap round to
    // 1.
    EXPECT_EQ(parsed.totals->front().channels[7], (CounterTotal{kLargestReading, 2}));
}

TEST(TotalsFormatTest, AnythingButOurOwnFileIsAProblemNeverAPartialResult) {
    // A valid channel entry, as the last line of the test proves, so rows built with it are
    // refused for their other fault.
    const std::string good = R"({"total":1,"last":2})";
    // Wraps the given modules in a correct version 2 frame, so that a row shows only what is wrong
    // inside it.
    const auto file = [](const std::string& modules) {
        return R"({"kind":"zr715-bridge counter totals","version":2,"modules":{)" + modules + "}}";
    };
    // The "cut short" row ends right after "modules":. "no kind" has an extra key to make up the
    // usual three, so counting keys does not catch it. "beyond 64 bits" is the largest value plus
    // one, and "nested deep" would exhaust the stack of a parser that calls itself for each level.
    const struct {
        const char* name;
        std::string text;
    } kCases[] = {
        {"empty", ""},
        {"not JSON", "totals: 12"},
        {"cut short", file(R"("m":{"1":)" + good).substr(0, 60)},
        {"array", "[1,2,3]"},
        {"other kind", R"({"kind":"other","version":1,"modules":{}})"},
        {"no kind", R"({"version":1,"modules":{},"x":1})"},
        {"newer version", R"({"kind":"zr715-bridge counter totals","version":3,"modules":{}})"},
        {"total in version 1",
         R"({"kind":"zr715-bridge counter totals","version":1,"modules":{"m":{"1":)" + good +
             "}}}"},
        {"base in version 2", file(R"("m":{"1":{"base":1,"last":2}})")},
        {"version as text", R"({"kind":"zr715-bridge counter totals","version":"1","modules":{}})"},
        {"modules as list", R"({"kind":"zr715-bridge counter totals","version":1,"modules":[]})"},
        {"extra key", R"({"kind":"zr715-bridge counter totals","version":1,"modules":{},"x":0})"},
        {"module as list", file(R"("m":[1])")},
        {"channel 9", file(R"("m":{"9":)" + good + "}")},
        {"channel 0", file(R"("m":{"0":)" + good + "}")},
        {"channel word", file(R"("m":{"one":)" + good + "}")},
        {"negative total", file(R"("m":{"1":{"total":-1,"last":2}})")},
        {"fraction", file(R"("m":{"1":{"total":1.5,"last":2}})")},
        {"total as text", file(R"("m":{"1":{"total":"1","last":2}})")},
        {"last null", file(R"("m":{"1":{"total":1,"last":null}})")},
        {"no last", file(R"("m":{"1":{"total":1}})")},
        {"extra channel key", file(R"("m":{"1":{"total":1,"last":2,"x":3}})")},
        {"beyond 64 bits", file(R"("m":{"1":{"total":18446744073709551616,"last":2}})")},
        {"nested deep", file(R"("m":{"1":{"total":)" + std::string(100000, '[') +
                             std::string(100000, ']') + R"(,"last":2}})")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const zr715bridge::ParsedTotals parsed = zr715bridge::ParseTotals(c.text);
        EXPECT_FALSE(parsed.totals);
        // The other tests print this text when parsing fails, so a refusal has to come with a
        // reason.
        EXPECT_FALSE(parsed.problem.empty());
    }
    // The counterpart to the table: the same frame and entry without a fault are accepted.
    EXPECT_TRUE(zr715bridge::ParseTotals(file(R"("m":{"1":)" + good + "}")).totals);
}

// Gives each test a new directory and two modules, "a" as number 0 and "b" as number 1. GoogleTest
// builds the fixture anew for each test, so no file carries over.
class TotalsStoreTest : public ::testing::Test {
  protected:
    // The shortest time between two writes by SaveIfDue. The tests step over it by adding to a
    // start time.
    static constexpr std::chrono::seconds kInterval{10};

    zr715bridge::StateSettings Settings() const { return {m_directory.Path(), kInterval}; }
    std::filesystem::path File() const { return m_directory.Path() / "totals.json"; }

    // The totals the file holds now, as a fresh start reads them.
    zr715bridge::TotalsBook Reloaded() const {
        zr715bridge::TotalsBook book(m_modules);
        // A store of its own, so nothing the tested store remembers can hide a write that did not
        // happen. Load moves a file it cannot use out of the way, so this call can change the
        // directory.
        zr715bridge::TotalsStore(Settings(), m_modules.size()).Load(book, Clock::now());
        return book;
    }

    TemporaryDirectory m_directory;
    const std::vector<zr715bridge::ModuleSettings> m_modules = Modules({"a", "b"});
};

TEST_F(TotalsStoreTest, WritesOnlyChangesAtMostEveryIntervalAndAlwaysAtTheStop) {
    zr715bridge::TotalsBook book(m_modules);
    zr715bridge::TotalsStore store(Settings(), m_modules.size());
    const Clock::time_point start = Clock::now();
    // The interval runs from this time, so the first write is due ten seconds after the load and
    // not at the first change.
    store.Load(book, start);
    EXPECT_FALSE(store.NextWake(book)) << "nothing to write";

    book.Take(1, CounterReading(3, 40));
    EXPECT_EQ(store.NextWake(book), start + kInterval);
    // One millisecond early must write nothing, and the exact moment below must write.
    store.SaveIfDue(book, start + kInterval - 1ms);
    EXPECT_FALSE(std::filesystem::exists(File())) << "written before the interval was over";
    store.SaveIfDue(book, start + kInterval);
    EXPECT_EQ(Reloaded().Of(1, 3), (CounterTotal{40, 40}));
    // The write has taken in the change, so there is nothing left to wake up for.
    EXPECT_FALSE(store.NextWake(book));

    book.Take(1, CounterReading(3, 2, 2));  // the module restarted
    // One second after the last write, so the change has to wait although there is one.
    store.SaveIfDue(book, start + kInterval + 1s);
    EXPECT_EQ(Reloaded().Of(1, 3), (CounterTotal{40, 40})) << "the interval holds";
    // Save, as used at the stop, does not wait for the interval: it writes two seconds after the
    // last write. The total is 40 + 2 = 42, with 2 as the last reading.
    store.Save(book, start + kInterval + 2s);
    EXPECT_EQ(Reloaded().Of(1, 3), (CounterTotal{42, 2}));
    // The temporary copy must be gone after a write.
    EXPECT_EQ(Names(m_directory.Path()), std::set<std::string>{"totals.json"});
    struct stat status {};
    ASSERT_EQ(stat(File().c_str(), &status), 0);
    // The mask leaves the permission bits: the owner may read and write, and nobody else may do
    // either.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A crash between the steps of a write leaves the temporary file, whole or not, and the file
// before it: the next start reads the file before, the next write goes over the leftover.
TEST_F(TotalsStoreTest, CrashDuringAWriteLeavesThePreviousTotals) {
    zr715bridge::TotalsBook book(m_modules);
    book.Take(0, CounterReading(1, 5));
    ASSERT_EQ(zr715bridge::ReplaceFile(m_directory.Path(), "totals.json",
                                       zr715bridge::TotalsText(book.Kept())),
              std::nullopt);
    // A higher value on the same connection continues the count, so the total becomes 9 and not 5
    // + 9 = 14.
    book.Take(0, CounterReading(1, 9));
    const std::string next = zr715bridge::TotalsText(book.Kept());
    // Nothing, half and all of the new text. Even the complete copy does not count, since it has
    // not yet taken the name totals.json.
    for (const std::size_t written : {std::size_t{0}, next.size() / 2, next.size()}) {
        SCOPED_TRACE(written);
        m_directory.Write("totals.json.new", next.substr(0, written));
        EXPECT_EQ(Reloaded().Of(0, 1), (CounterTotal{5, 5}));
    }
    // The complete leftover from the last round is still there, so this write also shows that an
    // existing copy does not stop it.
    ASSERT_EQ(zr715bridge::ReplaceFile(m_directory.Path(), "totals.json", next), std::nullopt);
    EXPECT_EQ(Reloaded().Of(0, 1), (CounterTotal{9, 9}));
    EXPECT_EQ(Names(m_directory.Path()), std::set<std::string>{"totals.json"});
}

TEST_F(TotalsStoreTest, ForeignOrCorruptFileIsSetAsideAndTotalsStartAfresh) {
    // Each function puts something unusable where the state file belongs. A plain open of the FIFO
    // for reading would block until a writer came, so Load must find out what it is without
    // waiting.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } kCases[] = {
        {"not JSON",
         [](const auto& path) {
             std::ofstream(path) << "\x7f"
                                    "ELF\x01\x01";
         }},
        {"other kind",
         [](const auto& path) { std::ofstream(path) << R"({"kind":"x","version":1})"; }},
        {"huge",
         [](const auto& path) {
             std::ofstream{path};
             // Grows the empty file to 64 MiB without writing data, which gives a file too large
             // to load at little cost.
             std::filesystem::resize_file(path, 64 * 1024 * 1024);
         }},
        {"folder", [](const auto& path) { std::filesystem::create_directory(path); }},
        {"fifo", [](const auto& path) { mkfifo(path.c_str(), 0600); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new directory per case, because the checks below count all the names in it.
        TemporaryDirectory directory;
        const std::filesystem::path file = directory.Path() / "totals.json";
        c.make(file);
        zr715bridge::TotalsBook book(m_modules);
        zr715bridge::TotalsStore store({directory.Path(), kInterval}, m_modules.size());
        store.Load(book, Clock::now());
        // No last reading means that nothing was taken over from the file.
        EXPECT_FALSE(book.Of(0, 1).last);
        const std::set<std::string> names = Names(directory.Path());
        // Exactly one name: the unusable file was renamed, neither deleted nor copied.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names.begin()->starts_with("totals.json.corrupt-")) << *names.begin();

        book.Take(0, CounterReading(1, 3));
        store.Save(book, Clock::now());
        // The file set aside stays next to the new one, so a later save does not cost the user the
        // old data.
        EXPECT_EQ(Names(directory.Path()).size(), 2u);
        EXPECT_TRUE(zr715bridge::ParseTotals(FileText(file)).totals);
    }
}

// A module no longer in the file at the start may come back with the next reload: its totals
// are kept aside and written back with the others.
TEST_F(TotalsStoreTest, TotalsOfModulesNotServedNowAreKeptAndWrittenBack) {
    // "gone" has number 0 here, which is the number of "a" in the fixture. Totals must therefore
    // be matched by name, or "a" would take over the 11.
    zr715bridge::TotalsBook before(Modules({"gone", "b"}));
    before.Take(0, CounterReading(2, 11));
    before.Take(1, CounterReading(2, 22));
    m_directory.Write("totals.json", zr715bridge::TotalsText(before.Kept()));
    zr715bridge::TotalsBook after = Reloaded();
    EXPECT_FALSE(after.Of(0, 2).last);
    EXPECT_EQ(after.Of(1, 2), (CounterTotal{22, 22}));
    EXPECT_EQ(after.All()[0].module, "a");

    after.Take(0, CounterReading(2, 5));
    // This store has loaded nothing, so the totals of "gone" can only come from the book.
    zr715bridge::TotalsStore(Settings(), m_modules.size()).Save(after, Clock::now());
    const zr715bridge::ParsedTotals written = zr715bridge::ParseTotals(FileText(File()));
    ASSERT_TRUE(written.totals) << written.problem;
    // Keyed by name so that the order of modules in the file does not matter. Index 1 is channel
    // 2, the one read above.
    std::map<std::string, CounterTotal> saved;
    for (const ModuleTotals& module : *written.totals) {
        saved[module.module] = module.channels[1];
    }
    EXPECT_EQ(saved, (std::map<std::string, CounterTotal>{
                         {"a", {5, 5}}, {"b", {22, 22}}, {"gone", {11, 11}}}));

    // Number 2 is the next free place after "a" and "b". Joining under the old name brings back
    // the 11 kept aside, and the reading of 3, lower than that, is added to it: 11 + 3 = 14.
    after.Join(2, "gone");
    after.Take(2, CounterReading(2, 3));
    EXPECT_EQ(after.Of(2, 2), (CounterTotal{14, 3})) << "back, and restarted meanwhile";
}

// As many modules kept aside as the book keeps must not make the file too large to be read.
TEST_F(TotalsStoreTest, ModulesKeptAsideAreBoundedAndTheirFileIsReadWhole) {
    constexpr std::size_t kLimit = zr715bridge::TotalsBook::kKeptAsideLimit;
    std::vector<ModuleTotals> saved;
    // Runs up to and including the limit, which makes one module more than the book keeps aside.
    for (std::size_t i = 0; i <= kLimit; ++i) {
        ModuleTotals& module = saved.emplace_back(ModuleTotals{"removed-" + std::to_string(i), {}});
        // All channels are filled with the longest number there is, which makes the file about as
        // large as this many modules can.
        module.channels.fill({kLargestReading, kLargestReading});
    }
    m_directory.Write("totals.json", zr715bridge::TotalsText(saved));
    const std::vector<ModuleTotals> kept = Reloaded().Kept();
    // The limit plus the two served modules. A file refused for its size would leave only those
    // two.
    ASSERT_EQ(kept.size(), kLimit + m_modules.size()) << "the file was set aside";
    EXPECT_EQ(kept.front().module, "removed-1") << "the first one in the file goes first";
    // With "removed-0" dropped, each name moves down one place, so the last one kept aside is at
    // the limit minus one.
    EXPECT_EQ(kept[kLimit - 1].module, "removed-" + std::to_string(kLimit));
    EXPECT_EQ(kept.front().channels[7], (CounterTotal{kLargestReading, kLargestReading}));
}

// Whatever has the new copy's name is removed, never opened: a FIFO would hold up the bridge
// until someone reads it, and that someone would read the totals; a link would write them
// elsewhere.
TEST_F(TotalsStoreTest, NewCopyIsCreatedAfreshWhateverHadItsName) {
    const std::filesystem::path temporary = m_directory.Path() / "totals.json.new";
    // The target of the link below. Its text must be the same at the end, which shows that nothing
    // was written through the link.
    const std::filesystem::path outside = m_directory.Write("outside", "someone else's");
    const struct {
        const char* name;
        // Returns 0 on success, as mkfifo and symlink do, so one assertion covers all three.
        std::function<int()> plant;
    } kCases[] = {
        {"FIFO", [&] { return mkfifo(temporary.c_str(), 0600); }},
        {"link", [&] { return symlink(outside.c_str(), temporary.c_str()); }},
        {"leftover",
         [&] {
             m_directory.Write("totals.json.new", "{\"half");
             return 0;
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.plant(), 0);
        // Someone holds the FIFO open to read, so that writing to it would not wait.
        const int reader = std::filesystem::is_fifo(temporary)
                               ? open(temporary.c_str(), O_RDONLY | O_NONBLOCK)
                               : -1;
        ASSERT_EQ(zr715bridge::ReplaceFile(m_directory.Path(), "totals.json", "{}\n"),
                  std::nullopt);
        if (reader >= 0) {
            char leaked[16];
            // With nothing written, read returns 0 when no writer is left, or -1 when it would
            // have to wait. Only leaked bytes give a positive number.
            EXPECT_LE(read(reader, leaked, sizeof leaked), 0) << "written into the FIFO";
            close(reader);
        }
        // The status of the name itself, without following links, so a link renamed into place
        // would not pass for a file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File())));
        EXPECT_EQ(FileText(File()), "{}\n");
        EXPECT_EQ(FileText(outside), "someone else's");
        // Looks at the link itself here too: a link left behind must count as existing whatever it
        // points to.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    }
}

TEST(TotalsStoreWithoutFolderTest, KeepsNothingAndWantsNoTime) {
    const auto modules = Modules({"a"});
    zr715bridge::TotalsBook book(modules);
    // No folder is set, so there is nowhere to write and Load and Save have to do without a file.
    zr715bridge::TotalsStore store({std::nullopt, 10s}, modules.size());
    store.Load(book, Clock::now());
    book.Take(0, CounterReading(1, 3));
    // Stays empty even after a change, or the caller would keep waking up for a write that cannot
    // take place.
    EXPECT_FALSE(store.NextWake(book));
    store.Save(book, Clock::now());
    // The count in memory goes on as usual; only keeping it across a restart is missing.
    EXPECT_EQ(book.Of(0, 1).count, 3u);
}

}  // namespace
