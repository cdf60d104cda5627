// SPDX-License-Identifier: MIT
// What a counter's total believes: scripts of readings, each with its connection and time, as
// the bridge's loop hands them over, and clears through the bridge.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "bridge/totals/CounterGuard.h"
#include "bridge/totals/TotalsBook.h"

namespace {

using namespace std::chrono_literals;
using zr715bridge::CounterGuard;
using zr715bridge::CounterTotal;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kLargest32 = 0xFFFF'FFFF;
constexpr std::uint64_t kDefaultMax = zr715bridge::kDefaultMaxPulsesPerSecond;
constexpr int kChannel = 3;

// What happens to a counter, in order: a reading on a connection, `after` the step before it,
// or a clear through the bridge that the module took.
struct Step {
    enum Kind { Reading, Clear } kind = Reading;
    std::uint64_t value = 0;
    std::uint64_t connection = 1;
    std::chrono::milliseconds after = 1s;
};

Step At(std::uint64_t value, std::uint64_t connection = 1, std::chrono::milliseconds after = 1s) {
    return {Step::Reading, value, connection, after};
}

constexpr Step kClear{Step::Clear};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::uint64_t total;
    std::uint64_t last;
    CounterTotal start{};
    std::uint64_t maxPulsesPerSecond = kDefaultMax;
};

const Case kCases[] = {
    {"FirstReadingIsTheTotal", {At(7)}, 7, 7},
    {"GrowthAddsTheDifference", {At(7), At(12)}, 12, 12},
    {"SameReadingAddsNothing", {At(7), At(7)}, 7, 7},
    // A line nobody asked for answers the counter question as it goes out; the real reply then
    // answers nothing, or the next question, and is refused there.
    {"UnaskedLinesRacingTheQuestionsAreNoRestart",
     {At(333), At(9), At(333), At(333), At(9), At(333), At(9), At(333)},
     333,
     333},
    {"DoubledReplyTakenAsTheNextAnswerIsNoRestart", {At(111), At(1), At(111)}, 111, 111},
    {"OneAbsurdReadingIsNotTaken", {At(5), At(18446744073709551610u), At(5), At(6)}, 6, 6},
    {"NewConnectionLowerIsARestartAtOnce", {At(40), At(3, 2), At(5, 2)}, 45, 5},
    {"StrayLineFirstOnANewConnectionIsTakenBack", {At(333), At(9, 2), At(333, 2)}, 333, 333},
    {"LowerWithinAConnectionWaitsForTwoMoreReadings", {At(333), At(9), At(10)}, 333, 333},
    {"LowerWithinAConnectionConfirmedCountsAsARestart",
     {At(333), At(9), At(10), At(12), At(13)},
     346,
     13},
    {"LowerReadingsThatDoNotAgreeNeverConfirm", {At(333), At(9), At(2), At(9), At(2)}, 333, 333},
    {"DropToZeroConfirmedByZeros", {At(40), At(0), At(0), At(0)}, 40, 0},
    {"WrapPastTheLargest32BitValue", {At(kLargest32 - 5), At(5)}, kLargest32 + 6, 5},
    {"WrapPastTheLargest16BitValue", {At(65530), At(4)}, 65540, 4},
    {"WrapImplyingMorePulsesThanAllowedIsRefused", {At(65530), At(4)}, 65530, 65530, {}, 5},
    {"ClearThroughTheBridgeCountsWhatCameBefore", {At(9), kClear, At(0), At(2)}, 11, 2},
    {"ClearThenItsZeroReadingCountOnce", {At(9), kClear, At(0), kClear}, 9, 0},
    {"ClearBeforeAnyReading", {kClear, At(4)}, 4, 4},
    {"JumpWithinTheLimitIsTaken", {At(5), At(900'005)}, 900'005, 900'005},
    {"JumpTooFastIsRefused", {At(5), At(1'000'000'005), At(6)}, 6, 6},
    {"JumpConfirmedCountsOnWithoutTheJump",
     {At(5), At(1'000'000'000), At(1'000'000'010), At(1'000'000'020), At(1'000'000'021)},
     26,
     1'000'000'021},
    {"SpikeUpAndBackIsTakenBackOut", {At(5), At(9), At(5)}, 5, 5},
    {"SpikeUpThenOnBelowIt", {At(5), At(9), At(7), At(8)}, 8, 8},
    {"LowerLineTakenAsAWrapIsTakenBackByTheNextReading",
     {At(40'000), At(9), At(40'002)},
     40'002,
     40'002},
    {"ContinuesFromSavedTotal", {At(25)}, 125, 25, {120, 20}},
    {"SavedTotalThenModuleRestarted", {At(2)}, 122, 2, {120, 20}},
    {"SavedTotalThenAbsurdReadingIsNotTaken",
     {At(25), At(18446744073709551610u), At(26)},
     126,
     26,
     {120, 20}},
    {"SumStopsAtTheLargestValueInsteadOfWrapping",
     {At(1), At(10)},
     kLargest,
     10,
     {kLargest - 5, 3}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CounterTotalTest : public ::testing::TestWithParam<Case> {};

TEST_P(CounterTotalTest, BelievesOnlyWhatCanBeTrue) {
    CounterTotal total = GetParam().start;
    CounterGuard guard;
    Clock::time_point now{1h};
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Clear) {
            guard.Cleared(total);
            continue;
        }
        now += step.after;
        guard.Take(total, {step.value, step.connection, now}, GetParam().maxPulsesPerSecond);
    }
    EXPECT_EQ(total.count, GetParam().total);
    EXPECT_EQ(total.last, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterTotalTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

zr715bridge::FreshReadings Fresh(std::uint64_t value, std::uint64_t connection,
                                 Clock::time_point time) {
    zr715bridge::FreshReadings fresh{{}, connection, time};
    fresh.channels.push_back({kChannel, std::nullopt, zr715::CounterReading{"", value}});
    return fresh;
}

std::vector<zr715bridge::ModuleSettings> ModulesNamed(std::initializer_list<const char*> names) {
    std::vector<zr715bridge::ModuleSettings> modules;
    for (const char* name : names) {
        modules.emplace_back().name = name;
    }
    return modules;
}

// A reload takes module b away (a file saved in the middle of an edit) and the next brings it
// back on another index; meanwhile it restarted and counted to 7. Its new driver numbers its
// connections from 1 again, as the one before did.
TEST(TotalsBookTest, ModuleTakenAwayAndBroughtBackContinuesItsTotal) {
    zr715bridge::TotalsBook book(ModulesNamed({"a", "b"}));
    const Clock::time_point start{1h};
    book.Take(1, Fresh(134, 1, start));
    book.Leave(1);
    const std::vector<zr715bridge::ModuleTotals> kept = book.Kept();
    ASSERT_EQ(kept.size(), 1u + 1u);
    EXPECT_EQ(kept.front().module, "b") << "a module taken away is still saved";
    EXPECT_EQ(kept.front().channels[kChannel - 1], (CounterTotal{134, 134}));

    book.Join(2, "b");
    book.Take(2, Fresh(7, 1, start + 10s));
    EXPECT_EQ(book.Of(2, kChannel), (CounterTotal{141, 7}));
    EXPECT_EQ(book.Kept().size(), 2u) << "kept aside and served at once";
}

TEST(TotalsBookTest, OnlyAChangedTotalIsAChange) {
    zr715bridge::TotalsBook book(ModulesNamed({"a"}));
    const Clock::time_point start{1h};
    book.Take(0, Fresh(333, 1, start));
    std::uint64_t changes = book.Changes();
    book.Take(0, Fresh(333, 1, start + 1s));
    book.Take(0, Fresh(9, 1, start + 2s));
    EXPECT_EQ(book.Changes(), changes) << "the same reading and a refused one change nothing";
    book.Cleared(0, kChannel);
    EXPECT_GT(book.Changes(), changes);
    changes = book.Changes();
    book.Take(0, Fresh(0, 1, start + 3s));
    EXPECT_EQ(book.Changes(), changes);
    EXPECT_EQ(book.Of(0, kChannel), (CounterTotal{333, 0}));
}

}  // namespace
