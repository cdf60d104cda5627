// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "panel/trend/TrendPainter.h"
#include "platform/ui/qt/QtCanvas.h"

namespace {

using namespace std::chrono_literals;
using history::CounterState;
using history::InputState;
using history::Sample;
using history::Time;

// Samples and visible range are both counted from this instant, so where something is drawn
// depends on differences such as +10 s and not on the clock.
const Time kStart = Time{} + 1'000'000s;
constexpr int kWidth = 800;
constexpr int kHeight = 400;
// RowsOf compares pixels for equality with no tolerance, so these two colours must match what the
// painter uses exactly; a blended or slightly changed shade would count as not drawn.
constexpr QRgb kGrey = qRgb(200, 200, 200);
constexpr QRgb kChannel1 = qRgb(0, 90, 181);

// Channel 1 polled once a second for a minute: ON with its counter climbing for 20 s, then ten
// polls without a reply, then OFF.
history::ChannelHistory OneMinuteOfChannel1() {
    // Seconds 0 to 19 count from 100 to 119, seconds 20 to 29 are missing, and seconds 30 to 59
    // stay at 200. The tests look at 10 s, 25 s and 45 s, the middle of each stretch.
    history::ChannelHistory history;
    for (int s = 0; s < 60; ++s) {
        Sample sample;
        sample.time = kStart + std::chrono::seconds(s);
        if (s < 20) {
            sample.input = InputState::On;
            sample.counter = CounterState::Number;
            sample.number = 100 + s;
        } else if (s < 30) {
            // A poll without a reply still adds a sample, with both states Missing. The gap is
            // thus recorded data and not merely an absence of samples.
            sample.input = InputState::Missing;
            sample.counter = CounterState::Missing;
        } else {
            sample.input = InputState::Off;
            sample.counter = CounterState::Number;
            sample.number = 200;
        }
        // Channels are numbered from 1 here, while the visible set and the names are indexed from
        // 0: channel 1 goes with visible[0].
        history.Add(1, sample);
    }
    return history;
}

struct Drawn {
    QImage image;
    platform::PixelRect plot;
    int laneHeight;
};

// The plot area is asked for with the same canvas and scene that were painted, so the tests find
// their columns and rows whatever the margins and font. The lane height is worked out here as one
// text line plus 10 pixels and has to agree with the painter's own lanes.
Drawn Draw(const trend::TrendScene& scene) {
    Drawn drawn{QImage(kWidth, kHeight, QImage::Format_RGB32), {}, 0};
    QPainter painter(&drawn.image);
    platform::qt::QtCanvas canvas(painter, {kWidth, kHeight});
    trend::TrendPainter painterOfTrend;
    painterOfTrend.Paint(canvas, scene);
    drawn.plot = trend::PlotArea(canvas, scene);
    drawn.laneHeight = canvas.LineHeight() + 10;
    return drawn;
}

// The rows of column x between top and bottom that hold the colour.
std::vector<int> RowsOf(const QImage& image, int x, int top, int bottom, QRgb colour) {
    // Rows are gathered from the top down, with bottom itself left out, so front() is the highest
    // row on the image and back() the lowest.
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y) {
        if (image.pixel(x, y) == colour) {
            rows.push_back(y);
        }
    }
    return rows;
}

TEST(TrendPainterTest, InputStepsHighForOnLowForOffAndAGapWhereNoReplyCame) {
    const history::ChannelHistory history = OneMinuteOfChannel1();
    const history::ChannelNames names{"Door"};
    trend::ChannelSet visible{};
    visible[0] = true;
    const Drawn drawn = Draw({history, names, visible, kStart, kStart + 60s, std::nullopt});
    const int width = drawn.plot.right - drawn.plot.left;
    // Multiplies before dividing, since integer division first would turn every time under a
    // minute into 0. In a plot 600 pixels wide, 10 s lies 100 pixels from the left edge.
    const auto xAt = [&](std::chrono::seconds s) {
        return drawn.plot.left + static_cast<int>(s.count() * width / 60);
    };
    // Channel 1 is the only visible channel, so its lane is the first at the top of the plot and
    // the counter area starts right below it.
    const int laneTop = drawn.plot.top;
    const int laneMiddle = laneTop + drawn.laneHeight / 2;
    const int laneBottom = laneTop + drawn.laneHeight;

    const std::vector<int> on = RowsOf(drawn.image, xAt(10s) + 2, laneTop, laneBottom, kChannel1);
    ASSERT_FALSE(on.empty());
    // y grows downwards, so if the lowest coloured row is above the middle, the whole ON line is.
    EXPECT_LT(on.back(), laneMiddle);

    const std::vector<int> off = RowsOf(drawn.image, xAt(45s) + 2, laneTop, laneBottom, kChannel1);
    ASSERT_FALSE(off.empty());
    // The mirror of the ON check: even the highest coloured row lies below the middle.
    EXPECT_GT(off.front(), laneMiddle);

    // No reply: neither ON nor OFF, a grey band.
    EXPECT_TRUE(RowsOf(drawn.image, xAt(25s), laneTop, laneBottom, kChannel1).empty());
    EXPECT_FALSE(RowsOf(drawn.image, xAt(25s), laneTop, laneBottom, kGrey).empty());

    // The counter: no line where the replies were missing; the line lower before than after.
    const int counterTop = laneBottom;
    const int counterBottom = drawn.plot.bottom;
    EXPECT_TRUE(RowsOf(drawn.image, xAt(25s), counterTop, counterBottom, kChannel1).empty());
    EXPECT_FALSE(RowsOf(drawn.image, xAt(25s), counterTop, counterBottom, kGrey).empty());
    // The columns are set two pixels to the right of the sample's position, inside the stretch
    // that follows it. At 10 s the counter is 110 and at 45 s it is 200.
    const std::vector<int> before =
        RowsOf(drawn.image, xAt(10s) + 2, counterTop, counterBottom, kChannel1);
    const std::vector<int> after =
        RowsOf(drawn.image, xAt(45s) + 2, counterTop, counterBottom, kChannel1);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    // Compares the highest row of the earlier line with the lowest of the later one, so the two
    // may not even overlap.
    EXPECT_GT(before.front(), after.back());  // 110 is drawn below 200
}

TEST(TrendPainterTest, HiddenChannelsAndLongSilencesDrawNothing) {
    const history::ChannelHistory history = OneMinuteOfChannel1();
    const history::ChannelNames names{};
    trend::ChannelSet visible{};
    visible[1] = true;  // channel 2 only, which never had a reading
    const Drawn hidden = Draw({history, names, visible, kStart, kStart + 60s, std::nullopt});
    // Each column of the plot is searched, input lane and counter area alike. ASSERT stops at the
    // first coloured column instead of reporting hundreds.
    for (int x = hidden.plot.left; x < hidden.plot.right; ++x) {
        ASSERT_TRUE(
            RowsOf(hidden.image, x, hidden.plot.top, hidden.plot.bottom, kChannel1).empty());
    }

    // An hour after the last reading, nothing is known any more.
    visible[0] = true;
    // The last sample is at 59 s and the range starts at 3600 s. Channel 1 is visible now, so an
    // empty plot shows that its last OFF and 200 are not carried on through the silence.
    const Drawn later =
        Draw({history, names, visible, kStart + 1h, kStart + 1h + 60s, std::nullopt});
    for (int x = later.plot.left; x < later.plot.right; ++x) {
        ASSERT_TRUE(RowsOf(later.image, x, later.plot.top, later.plot.bottom, kChannel1).empty());
    }
}

TEST(TrendPainterTest, DescriptionSaysWhatEachVisibleChannelShows) {
    const history::ChannelHistory history = OneMinuteOfChannel1();
    const history::ChannelNames names{"Door"};
    trend::ChannelSet visible{};
    visible[0] = true;
    visible[2] = true;
    const std::string description =
        trend::DescribeTrend({history, names, visible, kStart, kStart + 60s, std::nullopt});
    // The range ends at 60 s and the last sample is from 59 s, so the description gives the latest
    // state, OFF and 200, and not the earlier ON.
    EXPECT_NE(description.find("Channel 1 Door: input OFF, counter 200"), std::string::npos)
        << description;
    // Only the first name is set, so channel 3 appears by number alone, with the colon right after
    // it. It is visible but has no samples, and is still mentioned.
    EXPECT_NE(description.find("Channel 3: no reading"), std::string::npos) << description;
    EXPECT_EQ(description.find("Channel 2"), std::string::npos) << description;
}

}  // namespace
