// SPDX-License-Identifier: MIT
// Each pixel column's counter minimum and maximum, what the input did, and where gaps lie.
#include <gtest/gtest.h>

#include <vector>

#include "history/ChannelHistory.h"
#include "history/ColumnReduction.h"
#include "tests/history/HistoryTestTimes.h"

namespace {

using history::Column;
using history::CounterState;
using history::InputSeen;
using history::InputState;
using historytest::At;
using historytest::Reading;

// Ten seconds drawn in five columns of two seconds each; a reading at each listed time.
class ColumnReductionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        struct Row {
            long long ms;
            InputState input;
            CounterState counter;
            long long number;
        };
        const Row kRows[] = {
            {-1, InputState::Off, CounterState::Number, 100},       // before the range
            {0, InputState::Off, CounterState::Number, 5},          // column 0
            {1999, InputState::Off, CounterState::Number, 3},       // column 0
            {2000, InputState::On, CounterState::Number, 4},        // column 1
            {2500, InputState::Off, CounterState::Number, 9},       // column 1: changed
            {4000, InputState::Missing, CounterState::Missing, 0},  // column 2: gaps only
            {6000, InputState::On, CounterState::Text, 0},          // column 3: counter no number
            {6001, InputState::NotRead, CounterState::Number, 0},   // column 3: a clear
            {10'000, InputState::On, CounterState::Number, 100},    // at the end: outside
        };
        for (const Row& row : kRows) {
            channels.Add(6, Reading(row.ms, row.input, row.counter, row.number));
        }
    }

    std::vector<Column> Reduce(long long fromMs, long long toMs, std::size_t width) const {
        std::vector<Column> columns(width);
        history::ReduceToColumns(channels.Series(6), At(fromMs), At(toMs), columns);
        return columns;
    }

    history::ChannelHistory channels;
};

TEST_F(ColumnReductionTest, EachColumnSumsUpItsOwnReadingsOnly) {
    const std::vector<Column> columns = Reduce(0, 10'000, 5);
    struct Expected {
        bool hasCounter;
        long long min, max;
        bool counterGap;
        InputSeen input;
        bool inputGap;
        // Where the lines go on from: the last reading that read each.
        InputState lastInput;
        CounterState lastCounter;
        long long lastNumber;
    };
    const Expected kExpected[] = {
        {true, 3, 5, false, InputSeen::Off, false, InputState::Off, CounterState::Number, 3},
        {true, 4, 9, false, InputSeen::Changed, false, InputState::Off, CounterState::Number, 9},
        {false, 0, 0, true, InputSeen::Nothing, true, InputState::Missing, CounterState::Missing,
         0},
        {true, 0, 0, true, InputSeen::On, false, InputState::On, CounterState::Number, 0},
        {false, 0, 0, false, InputSeen::Nothing, false, InputState::NotRead, CounterState::NotRead,
         0},
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const Expected& e = kExpected[i];
        EXPECT_EQ(c.hasCounter, e.hasCounter) << i;
        if (e.hasCounter) {
            EXPECT_EQ(c.min, e.min) << i;
            EXPECT_EQ(c.max, e.max) << i;
        }
        EXPECT_EQ(c.counterGap, e.counterGap) << i;
        EXPECT_EQ(c.input, e.input) << i;
        EXPECT_EQ(c.inputGap, e.inputGap) << i;
        EXPECT_EQ(c.lastInput, e.lastInput) << i;
        EXPECT_EQ(c.lastCounter, e.lastCounter) << i;
        if (e.lastCounter == CounterState::Number) {
            EXPECT_EQ(c.lastNumber, e.lastNumber) << i;
        }
    }
}

// A column narrower than the time between readings holds nothing; one wider than the whole
// range takes every reading in it.
TEST_F(ColumnReductionTest, ColumnsNarrowerAndWiderThanTheReadings) {
    const std::vector<Column> narrow = Reduce(2000, 3000, 4);
    EXPECT_EQ(narrow[0].input, InputSeen::On);
    EXPECT_EQ(narrow[0].max, 4);
    EXPECT_EQ(narrow[1].input, InputSeen::Nothing);
    EXPECT_EQ(narrow[2].input, InputSeen::Off);
    EXPECT_EQ(narrow[2].min, 9);
    EXPECT_EQ(narrow[3].input, InputSeen::Nothing);

    const std::vector<Column> one = Reduce(0, 10'000, 1);
    EXPECT_EQ(one[0].min, 0);
    EXPECT_EQ(one[0].max, 9);
    EXPECT_EQ(one[0].input, InputSeen::Changed);
    EXPECT_TRUE(one[0].inputGap);
    EXPECT_TRUE(one[0].counterGap);
}

// Column edges that fall between milliseconds: a reading belongs to the column its time is in.
TEST(ColumnEdgeTest, AReadingFallsInTheColumnItsTimeIsIn) {
    struct Case {
        long long ms;
        std::size_t column;
    };
    const Case kCases[] = {{0, 0}, {3333, 0}, {3334, 1}, {6666, 1}, {6667, 2}, {9999, 2}};
    for (const Case& c : kCases) {
        history::ChannelHistory channels;
        channels.Add(1, Reading(c.ms, InputState::On, CounterState::Number, 1));
        std::vector<Column> columns(3);
        history::ReduceToColumns(channels.Series(1), At(0), At(10'000), columns);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].hasCounter, i == c.column) << c.ms << " in " << i;
        }
    }
}

TEST_F(ColumnReductionTest, AnEmptyOrBackwardRangeGivesEmptyColumns) {
    for (const std::vector<Column>& columns : {Reduce(5000, 5000, 3), Reduce(9000, 1000, 3)}) {
        for (const Column& c : columns) {
            EXPECT_FALSE(c.hasCounter);
            EXPECT_FALSE(c.counterGap);
            EXPECT_EQ(c.input, InputSeen::Nothing);
        }
    }
}

}  // namespace
