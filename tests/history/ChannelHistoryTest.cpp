// SPDX-License-Identifier: MIT
// Readings over time: gaps kept as gaps, the oldest dropped first by age and by count, the cursor's
// value, and the memory the history holds.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "history/ChannelHistory.h"
#include "history/ColumnReduction.h"
#include "history/CounterText.h"
#include "history/PanelHistory.h"
#include "tests/history/HistoryTestTimes.h"

namespace {

using namespace std::chrono_literals;
using history::CounterState;
using history::InputState;
using historytest::At;
using historytest::Reading;

// Poll replies go through PanelHistory, and ready-made samples go straight into ChannelHistory;
// both are then read back by position in a channel's series, by time lookup or as reduced columns.
// The two small builders stand in for what a device exchange yields, and the times are handed in
// as fixed instants, so nothing waits on a real clock. Tests that set limits pass them in when the
// history is built, before the first reading. Within a test the order of adding matters, since
// adding is also what drops old readings.
zr715::Reply Came(std::string text) {
    return {zr715::Reply::Status::Arrived, std::move(text)};
}

// A reply that timed out may still carry the part that had arrived. The part is kept apart from
// the status so that a test can show it is not taken for a value.
zr715::Reply NeverCame(std::string part = {}) {
    return {zr715::Reply::Status::Missing, std::move(part)};
}

TEST(ChannelHistoryTest, AMissingReplyIsAGapNeverOffOrZero) {
    // The two replies of a poll are judged separately: at 2000 ms the input reads On although the
    // counter never came. The part "1" at 1000 ms must not become a count of 1, and a cleared
    // counter records zero with the input marked as not read.
    history::PanelHistory panel;
    panel.AddChannel(3, At(0), Came("0"), Came("0"));
    panel.AddChannel(3, At(1000), NeverCame(), NeverCame("1"));
    panel.AddChannel(3, At(2000), Came("1"), NeverCame());
    panel.AddClearedCounter(3, At(3000));

    const history::SampleSeries& series = panel.Channels().Series(3);
    // The size is asserted first because the loop below runs over the series and indexes the four
    // expected rows with the same number.
    ASSERT_EQ(series.Size(), 4u);
    struct Expected {
        InputState input;
        CounterState counter;
    };
    const Expected kExpected[] = {
        {InputState::Off, CounterState::Number},
        {InputState::Missing, CounterState::Missing},
        {InputState::On, CounterState::Missing},
        {InputState::NotRead, CounterState::Number},
    };
    for (std::size_t i = 0; i < series.Size(); ++i) {
        EXPECT_EQ(series.At(i).input, kExpected[i].input) << i;
        EXPECT_EQ(series.At(i).counter, kExpected[i].counter) << i;
        // The number is 0 in gaps and in real zeros alike, so only the counter state tells them
        // apart. Code that reads the number without looking at the state would draw a gap as zero.
        EXPECT_EQ(series.At(i).number, 0) << i;
        EXPECT_EQ(series.At(i).time, At(static_cast<long long>(i) * 1000)) << i;
    }
    for (int other : {1, 2, 4, 8}) {
        EXPECT_EQ(panel.Channels().Series(other).Size(), 0u) << other;
    }
}

TEST(ChannelHistoryTest, CounterIsANumberOnlyWhenItsTextIsOneExactly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> number;
    };
    // The first long number is the largest a 64-bit signed integer holds; one more gives no number
    // instead of wrapping or saturating. "007" and "+1" are refused because they are not written
    // the way the number itself would be, and the carriage return shows that nothing is trimmed.
    const Case kCases[] = {
        {"0", 0},
        {"42", 42},
        {"-3", -3},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"007", std::nullopt},
        {" 42", std::nullopt},
        {"42\r", std::nullopt},
        {"+1", std::nullopt},
        {"4x", std::nullopt},
        {"", std::nullopt},
        {"ERROR", std::nullopt},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(history::WholeNumber(c.text), c.number) << c.text;
    }
}

// A text that is no number is kept as it came, for the export: the last few per channel only.
TEST(ChannelHistoryTest, CounterTextThatIsNoNumberIsKeptBounded) {
    history::HistoryLimits limits;
    // With room for two texts, the third one, "ERROR c", pushes out "ERROR a". The limit applies
    // to the texts alone: all three samples stay in the series.
    limits.textsPerChannel = 2;
    history::PanelHistory panel(limits);
    panel.AddChannel(1, At(0), Came("1"), Came("ERROR a"));
    panel.AddChannel(1, At(1000), Came("1"), Came("007"));
    panel.AddChannel(1, At(2000), Came("1"), Came("ERROR c"));
    const history::SampleSeries& series = panel.Channels().Series(1);
    ASSERT_EQ(series.Size(), 3u);
    // The sample that lost its text keeps its Text state, so it still differs from a reply that
    // never came.
    EXPECT_EQ(series.At(0).counter, CounterState::Text);
    EXPECT_EQ(series.At(0).text, "");
    EXPECT_EQ(series.At(1).text, "007");
    EXPECT_EQ(series.At(2).text, "ERROR c");
}

TEST(ChannelHistoryTest, DropsTheOldestByAgeAndByCount) {
    history::HistoryLimits limits;
    limits.keepFor = 10s;
    limits.samplesPerChannel = 5;
    history::ChannelHistory channels(limits);
    for (long long second : {0, 1, 2}) {
        channels.Add(2, Reading(second * 1000, InputState::On, CounterState::Number, second));
    }
    // Ten seconds after the first: it is still within the age limit.
    channels.Add(2, Reading(10'000, InputState::On, CounterState::Number, 10));
    // The first reading is now exactly 10,000 ms old, and the limit includes that age.
    EXPECT_EQ(channels.Series(2).At(0).number, 0);
    // One millisecond later it is too old.
    channels.Add(2, Reading(10'001, InputState::On, CounterState::Number, 11));
    // Readings 1, 2, 10 and 11 are left. That is below the count limit of five, so only age can
    // have removed reading 0, which is 10,001 ms old.
    ASSERT_EQ(channels.Series(2).Size(), 4u);
    EXPECT_EQ(channels.Series(2).At(0).number, 1);

    // By count: five at most, the oldest going first, across the ring's wrap.
    for (long long n = 12; n < 20; ++n) {
        // These times run from 10,013 to 10,020 ms, close enough to the older readings that none
        // reaches ten seconds. From here on only the count drops anything, and 15 to 19 remain.
        channels.Add(2, Reading(10'001 + n, InputState::On, CounterState::Number, n));
    }
    ASSERT_EQ(channels.Series(2).Size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(channels.Series(2).At(i).number, static_cast<long long>(15 + i)) << i;
    }
    // The reduction walks the wrapped ring in order too: one reading per millisecond column.
    std::vector<history::Column> columns(5);
    // The end of the range is exclusive, so it must be 10,021 for the reading at 10,020 to be
    // counted. Five columns over 5 ms give each reading a column of its own.
    history::ReduceToColumns(channels.Series(2), At(10'016), At(10'021), columns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].max, static_cast<long long>(15 + i)) << i;
    }
}

// The wall clock may step back; the series stays in time order, so searches stay right.
TEST(ChannelHistoryTest, AReadingFromAClockSteppedBackKeepsTheLastTime) {
    history::ChannelHistory channels;
    channels.Add(1, Reading(5000, InputState::On, CounterState::Number, 1));
    channels.Add(1, Reading(2000, InputState::Off, CounterState::Number, 2));
    EXPECT_EQ(channels.Series(1).At(1).time, At(5000));
    // Both readings now stand at 5000 ms, and the lookup takes the one added last.
    EXPECT_EQ(channels.ValueAt(1, At(5000))->number, 2);
}

TEST(ChannelHistoryTest, ValueAtIsTheLastReadingAtOrBeforeTheTime) {
    history::ChannelHistory channels;
    channels.Add(4, Reading(1000, InputState::On, CounterState::Number, 7));
    channels.Add(4, Reading(2000, InputState::Missing, CounterState::Missing));
    channels.Add(4, Reading(3000, InputState::Off, CounterState::Number, 9));
    struct Case {
        long long ms;
        std::optional<InputState> input;
    };
    // A gap is an answer too: at 2000 ms the lookup gives Missing and does not go back to the On
    // before it. Before the first reading there is no value, while after the last one its value
    // holds on without end.
    const Case kCases[] = {
        {999, std::nullopt},         {1000, InputState::On},      {1999, InputState::On},
        {2000, InputState::Missing}, {2999, InputState::Missing}, {3000, InputState::Off},
        {99'000, InputState::Off},
    };
    for (const Case& c : kCases) {
        const std::optional<history::Sample> value = channels.ValueAt(4, At(c.ms));
        // Both sides must agree before the expected input is dereferenced below.
        ASSERT_EQ(value.has_value(), c.input.has_value()) << c.ms;
        if (value) {
            EXPECT_EQ(value->input, *c.input) << c.ms;
        }
    }
}

// 24 hours at one poll a second in every channel fit in 32 MiB, counted as allocated.
TEST(ChannelHistoryTest, ADayOfPollsEverySecondStaysWithinItsMemory) {
    history::ChannelHistory channels;
    constexpr long long kDay = 24 * 60 * 60;
    // Ten minutes beyond a full day make the history drop readings while it fills, so the memory
    // is measured in its steady state.
    for (long long second = 0; second < kDay + 600; ++second) {
        for (int channel = 1; channel <= history::kChannels; ++channel) {
            channels.Add(channel,
                         Reading(second * 1000, InputState::On, CounterState::Number, second));
        }
    }
    EXPECT_LE(channels.MemoryBytes(), history::HistoryLimits::kMemoryBudget);
    // The last reading is at second 86,999 and the oldest one kept at 86,999 - 86,400 = 599. Both
    // ends count, which makes one reading more than a day has seconds.
    EXPECT_EQ(channels.Series(8).Size(), static_cast<std::size_t>(kDay + 1));
    EXPECT_EQ(channels.Series(8).At(0).time, At(599'000));
}

}  // namespace
