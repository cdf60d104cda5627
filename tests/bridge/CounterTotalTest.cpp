// SPDX-License-Identifier: MIT
#include "bridge/CounterTotal.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using zr715bridge::CounterTotal;

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// What happens to a counter, in order: a reading, a clear through the bridge, or a poll whose
// counter reply did not come (nothing is taken then).
struct Step {
    enum Kind { Reading, Clear, Missing } kind;
    std::uint64_t value = 0;
};

struct Case {
    const char* name;
    CounterTotal start;
    std::vector<Step> steps;
    std::uint64_t total;
    std::uint64_t last;
};

const Case kCases[] = {
    {"FirstReadingIsTheTotal", {}, {{Step::Reading, 7}}, 7, 7},
    {"GrowthAddsTheDifference", {}, {{Step::Reading, 7}, {Step::Reading, 12}}, 12, 12},
    {"SameReadingAddsNothing", {}, {{Step::Reading, 7}, {Step::Reading, 7}}, 7, 7},
    {"DropMeansRestartAndAddsTheNewReading",
     {},
     {{Step::Reading, 40}, {Step::Reading, 3}, {Step::Reading, 5}},
     45,
     5},
    {"DropToZeroKeepsTheSum", {}, {{Step::Reading, 40}, {Step::Reading, 0}}, 40, 0},
    {"ClearThroughTheBridgeAddsTheLastReadingFirst",
     {},
     {{Step::Reading, 9}, {Step::Clear}, {Step::Reading, 0}, {Step::Reading, 2}},
     11,
     2},
    {"ClearThenItsZeroReadingCountOnce",
     {},
     {{Step::Reading, 9}, {Step::Reading, 0}, {Step::Clear}},
     9,
     0},
    {"ClearBeforeAnyReading", {}, {{Step::Clear}, {Step::Reading, 4}}, 4, 4},
    {"MissingReadingLeavesTheTotalAlone",
     {},
     {{Step::Reading, 9}, {Step::Missing}, {Step::Reading, 10}},
     10,
     10},
    {"ContinuesFromSavedBaseAndLast", {100, 20}, {{Step::Reading, 25}}, 125, 25},
    {"SavedTotalThenModuleRestarted", {100, 20}, {{Step::Reading, 2}}, 122, 2},
    {"LargeValuesAddUp",
     {},
     {{Step::Reading, 1ull << 40}, {Step::Reading, 1}, {Step::Reading, 1ull << 41}},
     (1ull << 40) + (1ull << 41),
     1ull << 41},
    {"SumStopsAtTheLargestValueInsteadOfWrapping",
     {kLargest - 5, 3},
     {{Step::Reading, 1}, {Step::Reading, 10}},
     kLargest,
     10},
};

class CounterTotalTest : public ::testing::TestWithParam<Case> {};

TEST_P(CounterTotalTest, TotalNeverGoesDownAndCountsEveryRun) {
    CounterTotal total = GetParam().start;
    std::uint64_t before = total.Value();
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Reading) {
            total.Take(step.value);
        } else if (step.kind == Step::Clear) {
            total.Cleared();
        }
        EXPECT_GE(total.Value(), before);
        before = total.Value();
    }
    EXPECT_EQ(total.Value(), GetParam().total);
    EXPECT_EQ(total.last, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterTotalTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CounterTotalChangeTest, OnlyANewReadingOrAClearOfACountedRunIsAChange) {
    CounterTotal total;
    EXPECT_TRUE(total.Take(0));
    EXPECT_FALSE(total.Take(0));
    EXPECT_FALSE(total.Cleared());
    EXPECT_TRUE(total.Take(3));
    EXPECT_TRUE(total.Cleared());
    EXPECT_TRUE(CounterTotal{}.Cleared());
}

}  // namespace
