// SPDX-License-Identifier: MIT
#include "panel/trend/TrendPainter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace trend {
namespace {

using history::Column;
using history::CounterState;
using history::InputSeen;
using history::InputState;
using history::Sample;
using history::Time;
using platform::Colour;
using platform::PixelPoint;
using platform::PixelRect;

constexpr Colour kBackground{255, 255, 255};
constexpr Colour kGrid{225, 225, 225};
constexpr Colour kText{0, 0, 0};
constexpr Colour kGap{200, 200, 200};
constexpr Colour kCursor{90, 90, 90};
constexpr Colour kCursorBox{255, 255, 225};
// Indexed by channel number minus one; lane, counter line and cursor text share a channel's
// colour.
constexpr std::array<Colour, history::kChannels> kChannelColours = {{
    {0, 90, 181},
    {220, 50, 32},
    {0, 140, 60},
    {150, 60, 170},
    {200, 120, 0},
    {0, 150, 160},
    {120, 80, 40},
    {230, 60, 150},
}};

constexpr int kMargin = 6;
constexpr int kLaneGap = 4;
// A reading stands for its channel until the next one, but no longer than this: a longer
// silence (the panel offline, say) shows as nothing known.
constexpr std::chrono::seconds kHold{10};
// Time axis labels at least this far apart.
constexpr int kTickSpacing = 90;
// Must stay in ascending order: TickStep takes the first step wide enough and falls back to the
// last.
constexpr std::array<std::chrono::seconds, 17> kTickSteps = {
    std::chrono::seconds(1),  std::chrono::seconds(2),  std::chrono::seconds(5),
    std::chrono::seconds(10), std::chrono::seconds(15), std::chrono::seconds(30),
    std::chrono::minutes(1),  std::chrono::minutes(2),  std::chrono::minutes(5),
    std::chrono::minutes(10), std::chrono::minutes(15), std::chrono::minutes(30),
    std::chrono::hours(1),    std::chrono::hours(2),    std::chrono::hours(3),
    std::chrono::hours(6),    std::chrono::hours(12)};

std::int64_t Ms(Time time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// "HH:MM:SS" of the UTC day, as the exports stamp their times.
std::string ClockText(Time time, bool withMilliseconds) {
    const std::int64_t ms = Ms(time);
    // The second remainder keeps times before the epoch within the day: -1 ms becomes 86,399,999,
    // shown as 23:59:59.999.
    const std::int64_t inDay = ((ms % 86'400'000) + 86'400'000) % 86'400'000;
    char text[16];
    if (withMilliseconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(inDay / 3'600'000),
                      static_cast<int>(inDay / 60'000 % 60), static_cast<int>(inDay / 1000 % 60),
                      static_cast<int>(inDay % 1000));
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(inDay / 3'600'000),
                      static_cast<int>(inDay / 60'000 % 60), static_cast<int>(inDay / 1000 % 60));
    }
    return text;
}

int LabelWidth(const platform::Canvas& canvas, const TrendScene& scene) {
    // Eight digits are the least width because the counter scale's numbers stand in this margin
    // too. The cap at a third of the canvas keeps long names from squeezing out the plot.
    int width = canvas.TextWidth("00000000");
    for (int n = 1; n <= history::kChannels; ++n) {
        if (scene.visible[n - 1]) {
            width = std::max(width, canvas.TextWidth(ChannelLabel(n, scene.names)));
        }
    }
    return std::min(width, canvas.Size().width / 3);
}

int LaneHeight(const platform::Canvas& canvas) {
    return canvas.LineHeight() + 10;
}

std::string InputText(InputState input) {
    switch (input) {
        case InputState::On:
            return "ON";
        case InputState::Off:
            return "OFF";
        case InputState::Missing:
            return "no reply";
        case InputState::NotRead:
            break;
    }
    return "-";
}

std::string CounterText(const Sample& sample) {
    switch (sample.counter) {
        case CounterState::Number:
            return std::to_string(sample.number);
        case CounterState::Text:
            return "\"" + sample.text + "\"";
        case CounterState::Missing:
            return "no reply";
        case CounterState::NotRead:
            break;
    }
    return "-";
}

// What the channel showed at `time`, when a reading that recent stands for it.
std::optional<Sample> HeldValue(const history::ChannelHistory& history, int channel, Time time) {
    std::optional<Sample> sample = history.ValueAt(channel, time);
    // Exactly ten seconds still counts: a reading at 12:00:00 stands at 12:00:10 but not a
    // millisecond later.
    if (sample && time - sample->time > kHold) {
        return std::nullopt;
    }
    return sample;
}

// Picks the smallest step whose labels lie at least kTickSpacing pixels apart. For 900 pixels over
// 600,000 ms, 30 seconds gives 45 pixels and one minute gives 90, so one minute is taken. spanMs
// must not be 0. A view too long for all steps gets twelve hours, with labels closer than the
// spacing.
std::chrono::seconds TickStep(std::int64_t spanMs, int width) {
    for (const std::chrono::seconds step : kTickSteps) {
        if (static_cast<double>(width) * static_cast<double>(step.count() * 1000) /
                static_cast<double>(spanMs) >=
            kTickSpacing) {
            return step;
        }
    }
    return kTickSteps.back();
}

}  // namespace

std::string ChannelLabel(int channel, const history::ChannelNames& names) {
    const std::string& name = names[channel - 1];
    return name.empty() ? std::to_string(channel) : std::to_string(channel) + " " + name;
}

PixelRect PlotArea(const platform::Canvas& canvas, const TrendScene& scene) {
    const platform::PixelSize size = canvas.Size();
    const int left = kMargin + LabelWidth(canvas, scene) + kMargin;
    const int bottom = size.height - canvas.LineHeight() - 2 * kMargin;
    // Right and bottom are kept at least one pixel beyond left and top, however small the canvas.
    // Paint relies on this when it divides by the width and sizes its column buffers.
    return {left, kMargin, std::max(left + 1, size.width - kMargin), std::max(kMargin + 1, bottom)};
}

// Draws from back to front: background, grid, input lanes, counter gaps, counter lines, cursor.
// Each channel's readings are first reduced to one Column per pixel of plot width, and lanes and
// counters are both drawn from those columns. Later drawing covers earlier drawing, so the order
// of the steps decides what stays visible.
void TrendPainter::Paint(platform::Canvas& canvas, const TrendScene& scene) {
    const platform::PixelSize size = canvas.Size();
    canvas.FillRect({0, 0, size.width, size.height}, kBackground);
    const PixelRect plot = PlotArea(canvas, scene);
    const int width = plot.right - plot.left;
    const std::int64_t fromMs = Ms(scene.from);
    // At least 1 ms, so an empty or reversed time range cannot cause a division by zero below.
    const std::int64_t spanMs = std::max<std::int64_t>(1, Ms(scene.to) - fromMs);
    const auto xOf = [&](Time time) {
        return plot.left +
               static_cast<int>((Ms(time) - fromMs) * static_cast<double>(width) / spanMs);
    };
    // The hold time in columns: 600 pixels over 60,000 ms make ten seconds 100 columns. At least
    // one, so that in a long view a reading still carries into the next column.
    const int holdColumns = static_cast<int>(
        std::max<std::int64_t>(1, std::chrono::milliseconds(kHold).count() * width / spanMs));

    // The time axis and its grid.
    const std::chrono::seconds step = TickStep(spanMs, width);
    const std::int64_t stepMs = step.count() * 1000;
    m_ends.clear();
    // Starts at the first multiple of the step after the left edge, so ticks fall on round clock
    // times and not on offsets from the view's start. From 12,345 ms with a step of 5,000 the
    // first tick is 15,000. A multiple exactly on the left edge gets no tick.
    for (std::int64_t tick = (fromMs / stepMs + 1) * stepMs; tick < fromMs + spanMs;
         tick += stepMs) {
        const Time time{std::chrono::milliseconds(tick)};
        const int x = xOf(time);
        // Points go in as pairs, two for each separate segment; every user of m_ends keeps to
        // this.
        m_ends.push_back({x, plot.top});
        m_ends.push_back({x, plot.bottom});
        const std::string label = ClockText(time, false);
        canvas.Text({x - canvas.TextWidth(label) / 2, plot.bottom + kMargin}, label, kText);
    }
    canvas.Segments(m_ends, kGrid);
    canvas.Line({plot.left, plot.bottom}, {plot.right, plot.bottom}, kText);

    // Each visible channel's readings summed up per column, once for its lane and its counter.
    for (int n = 1; n <= history::kChannels; ++n) {
        if (scene.visible[n - 1]) {
            // Entry x belongs to the pixel plot.left + x; the loops below index by that.
            m_reduced[n - 1].resize(static_cast<std::size_t>(width));
            history::ReduceToColumns(scene.history.Series(n), scene.from, scene.to,
                                     m_reduced[n - 1]);
        }
    }
    const int laneHeight = LaneHeight(canvas);
    int laneTop = plot.top;

    // Inputs: a lane each, high for ON, low for OFF.
    for (int n = 1; n <= history::kChannels; ++n) {
        if (!scene.visible[n - 1]) {
            continue;
        }
        const Colour colour = kChannelColours[n - 1];
        const int high = laneTop + 3;
        const int low = laneTop + laneHeight - kLaneGap - 2;
        canvas.Text({kMargin, laneTop + (laneHeight - kLaneGap - canvas.LineHeight()) / 2},
                    ChannelLabel(n, scene.names), colour);
        const std::vector<Column>& columns = m_reduced[n - 1];
        // A reading from before the view may still stand at its left edge, so the line or gap
        // starts there instead of at the first reading inside.
        const std::optional<Sample> before = HeldValue(scene.history, n, scene.from);
        std::optional<int> level;  // the y being drawn, while the state is known
        if (before && (before->input == InputState::On || before->input == InputState::Off)) {
            level = before->input == InputState::On ? high : low;
        }
        int heldFor = 0;
        bool inGap = before && before->input == InputState::Missing;  // until the next reading
        int gapStart = -1;
        int runStart = 0;
        m_ends.clear();
        // Ends the level stretch at column x. With an unknown level, or no width, nothing is
        // added, but the start still moves so that the next stretch begins at x.
        const auto endRun = [&](int x) {
            if (level && x > runStart) {
                m_ends.push_back({plot.left + runStart, *level});
                m_ends.push_back({plot.left + x, *level});
            }
            runStart = x;
        };
        // Columns in which the input changed, side by side, as one block from low to high.
        int changedStart = -1;
        // Here and in endGap, x is the first column after the block, and -1 means that no block is
        // open.
        const auto endChanged = [&](int x) {
            if (changedStart >= 0) {
                canvas.FillRect({plot.left + changedStart, high, plot.left + x, low + 1}, colour);
                changedStart = -1;
            }
        };
        const auto endGap = [&](int x) {
            if (gapStart >= 0) {
                canvas.FillRect({plot.left + gapStart, high, plot.left + x, low + 1}, kGap);
                gapStart = -1;
            }
        };
        for (int x = 0; x < width; ++x) {
            const Column& column = columns[static_cast<std::size_t>(x)];
            // A column without a reading keeps the level until the hold runs out.
            std::optional<int> next = level;
            if (column.lastInput != InputState::NotRead) {
                heldFor = 0;
                // Several changes within one pixel cannot be drawn as steps, so the column becomes
                // part of a solid block.
                if (column.input == InputSeen::Changed) {
                    if (changedStart < 0) {
                        changedStart = x;
                    }
                } else {
                    endChanged(x);
                }
                // A missing reply lasts into the following unread columns until another reading
                // arrives or the hold runs out.
                inGap = column.lastInput == InputState::Missing;
                // Left unset for a missing reply, which breaks the line instead of dropping it to
                // low.
                next.reset();
                if (!inGap) {
                    next = column.lastInput == InputState::On ? high : low;
                }
            } else if (++heldFor > holdColumns) {
                next.reset();
                inGap = false;
            }
            // Also reached by columns without a reading, so a block does not stretch over the
            // silence after it.
            if (column.input != InputSeen::Changed) {
                endChanged(x);
            }
            // A reply that did not come shows even where later ones came in the same column.
            if (column.inputGap || inGap) {
                if (gapStart < 0) {
                    gapStart = x;
                }
            } else {
                endGap(x);
            }
            if (next != level) {
                // The old stretch must be closed while level still holds the old y. The upright is
                // added only between two known levels: from y 20 to y 35 at column 50 it joins
                // both stretches there, while a change to or from unknown leaves an open end.
                endRun(x);
                if (level && next) {
                    m_ends.push_back({plot.left + x, *level});
                    m_ends.push_back({plot.left + x, *next});
                }
                level = next;
            }
        }
        // Whatever is still open at the right edge is closed here. The fills are drawn at once and
        // the collected line after them, so the line lies on top.
        endGap(width);
        endChanged(width);
        endRun(width);
        canvas.Segments(m_ends, colour);
        laneTop += laneHeight;
    }

    // Counters: one scale for all that show, from the least to the most seen in the view.
    const int counterTop = laneTop + kMargin;
    // The greatest and least values are written at the top and bottom of this area, one text line
    // each, so less height would make them overlap.
    if (plot.bottom - counterTop < 2 * canvas.LineHeight()) {
        return;
    }
    // Unset until a number is found, so that 0 does not count as a value seen.
    std::optional<std::int64_t> least;
    std::optional<std::int64_t> most;
    const std::array<std::vector<Column>, history::kChannels>& reduced = m_reduced;
    // Shared by all visible counters and cleared for each paint, as the vector is kept between
    // paints.
    m_gapColumns.assign(static_cast<std::size_t>(width), false);
    for (int n = 1; n <= history::kChannels; ++n) {
        if (!scene.visible[n - 1]) {
            continue;
        }
        const std::vector<Column>& columns = reduced[n - 1];
        const std::optional<Sample> before = HeldValue(scene.history, n, scene.from);
        // The value held at the left edge is drawn as well, so it must widen the scale or its line
        // could leave the area.
        if (before && before->counter == CounterState::Number) {
            least = std::min(least.value_or(before->number), before->number);
            most = std::max(most.value_or(before->number), before->number);
        }
        for (const Column& column : columns) {
            if (column.hasCounter) {
                least = std::min(least.value_or(column.min), column.min);
                most = std::max(most.value_or(column.max), column.max);
            }
        }
    }
    const int top = counterTop;
    const int bottom = plot.bottom - 2;
    canvas.Line({plot.left, top - kMargin / 2}, {plot.right, top - kMargin / 2}, kGrid);
    // Without a number there is no scale to draw against.
    if (!least) {
        return;
    }
    const std::int64_t low = *least;
    // A counter that stayed at 7 gets the scale 7 to 8, which avoids a division by zero in yOf and
    // puts its line at the bottom.
    const std::int64_t high = *most > *least ? *most : *least + 1;
    // Greater values lie higher, at smaller y. With a scale of 100 to 200, top 60 and bottom 260,
    // the value 125 lies 50 pixels up, at y 210.
    const auto yOf = [&](std::int64_t value) {
        return bottom - static_cast<int>(static_cast<double>(value - low) * (bottom - top) /
                                         static_cast<double>(high - low));
    };
    canvas.Text({kMargin, top}, std::to_string(high), kText);
    canvas.Text({kMargin, bottom - canvas.LineHeight()}, std::to_string(low), kText);
    for (int n = 1; n <= history::kChannels; ++n) {
        if (!scene.visible[n - 1]) {
            continue;
        }
        const std::vector<Column>& columns = reduced[n - 1];
        const std::optional<Sample> before = HeldValue(scene.history, n, scene.from);
        // The value being drawn, while one is known.
        bool known = before && before->counter == CounterState::Number;
        // The 0 is a filler; last is used only while known is set or a flat stretch is open.
        std::int64_t last = known ? before->number : 0;
        int heldSince = known ? 0 : -1;  // where the flat stretch at `last` began
        int heldFor = 0;
        bool inGap = before && before->counter == CounterState::Missing;
        // Segments are collected per channel and drawn after the gaps of all channels are known,
        // since a grey band drawn later would cover them.
        std::vector<PixelPoint>& ends = m_counterEnds[n - 1];
        ends.clear();
        const auto endHeld = [&](int x) {
            if (heldSince >= 0 && x > heldSince) {
                // Starts one column early to meet the spread drawn in the column before, except at
                // the left edge, where there is none. A stretch held since column 40 and ended at
                // 50 runs from 39 to 50.
                ends.push_back({plot.left + heldSince - (heldSince > 0 ? 1 : 0), yOf(last)});
                ends.push_back({plot.left + x, yOf(last)});
            }
            heldSince = -1;
        };
        for (int x = 0; x < width; ++x) {
            const Column& column = columns[static_cast<std::size_t>(x)];
            const int at = plot.left + x;
            if (column.lastCounter != CounterState::NotRead) {
                // Must come before last changes, because the flat stretch is drawn at the old
                // value.
                endHeld(x);
                // The column's spread from least to most, joined to what went before.
                if (column.hasCounter) {
                    // Taking in the previous value closes the step: after 10, a column spanning 12
                    // to 15 is drawn from 10 to 15. With no known value before it, the column
                    // shows just its own spread.
                    ends.push_back({at, yOf(known ? std::min(last, column.min) : column.min)});
                    ends.push_back({at, yOf(known ? std::max(last, column.max) : column.max)});
                }
                known = column.lastCounter == CounterState::Number;
                last = known ? column.lastNumber : 0;
                // A text reply counts as a gap here just like a missing one, as neither has a
                // place on the scale.
                inGap = !known;
                heldFor = 0;
                // counterGap marks the column even when a number came later within it.
                if (column.counterGap || inGap) {
                    m_gapColumns[static_cast<std::size_t>(x)] = true;
                }
            } else if (++heldFor > holdColumns) {
                // The flat stretch is drawn up to this column before the value is forgotten.
                endHeld(x);
                known = false;
                inGap = false;
            } else if (known) {
                if (heldSince < 0) {
                    // The stretch starts at the first unread column after a reading; later ones
                    // just extend it.
                    heldSince = x;
                }
            } else if (inGap) {
                m_gapColumns[static_cast<std::size_t>(x)] = true;
            }
        }
        // A value still held at the right edge has its stretch open until now.
        endHeld(width);
    }
    // The gaps under every line: one counter's missing reply hides none of the others.
    for (int x = 0; x < width;) {
        if (!m_gapColumns[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < width && m_gapColumns[static_cast<std::size_t>(x)]) {
            ++x;
        }
        canvas.FillRect({plot.left + start, top, plot.left + x, bottom + 1}, kGap);
    }
    for (int n = 1; n <= history::kChannels; ++n) {
        if (scene.visible[n - 1]) {
            canvas.Segments(m_counterEnds[n - 1], kChannelColours[n - 1]);
        }
    }

    // The cursor: the time under the pointer and each visible channel's values then.
    if (!scene.cursorX || *scene.cursorX < plot.left || *scene.cursorX >= plot.right) {
        return;
    }
    const int x = *scene.cursorX;
    // The reverse of xOf. With the plot starting at 80, 600 pixels wide and spanning 60,000 ms, a
    // pointer at 230 is 150 columns in, which gives 15,000 ms after scene.from.
    const Time time =
        scene.from + std::chrono::milliseconds(static_cast<std::int64_t>(
                         static_cast<double>(x - plot.left) * static_cast<double>(spanMs) / width));
    canvas.Line({x, plot.top}, {x, plot.bottom}, kCursor);
    std::vector<std::pair<std::string, Colour>> lines{{ClockText(time, true) + " UTC", kText}};
    for (int n = 1; n <= history::kChannels; ++n) {
        if (!scene.visible[n - 1]) {
            continue;
        }
        // The hold applies here as in the lanes, so a reading older than ten seconds at the cursor
        // shows as "-".
        const std::optional<Sample> value = HeldValue(scene.history, n, time);
        lines.emplace_back(ChannelLabel(n, scene.names) + ": " +
                               (value ? InputText(value->input) + "  " + CounterText(*value) : "-"),
                           kChannelColours[n - 1]);
    }
    // All lines are measured before any is written, because the box has to be filled beneath them.
    int boxWidth = 0;
    for (const auto& [text, colour] : lines) {
        boxWidth = std::max(boxWidth, canvas.TextWidth(text));
    }
    boxWidth += 2 * kMargin;
    const int boxHeight = static_cast<int>(lines.size()) * canvas.LineHeight() + kMargin;
    // The box moves to the left of the cursor when it would cross the plot's right edge. With the
    // edge at 700 and a box 150 wide, a cursor at 600 would need 756, so the box starts at 444.
    const int boxLeft = x + kMargin + boxWidth <= plot.right ? x + kMargin : x - kMargin - boxWidth;
    canvas.FillRect({boxLeft, plot.top, boxLeft + boxWidth, plot.top + boxHeight}, kCursorBox);
    int lineTop = plot.top + kMargin / 2;
    for (const auto& [text, colour] : lines) {
        canvas.Text({boxLeft + kMargin, lineTop}, text, colour);
        lineTop += canvas.LineHeight();
    }
}

std::string DescribeTrend(const TrendScene& scene) {
    std::string description;
    for (int n = 1; n <= history::kChannels; ++n) {
        if (!scene.visible[n - 1]) {
            continue;
        }
        // Asks the history directly, without the ten-second limit of HeldValue, so the value may
        // be old; its own time is therefore part of the text.
        const std::optional<Sample> value = scene.history.ValueAt(n, scene.to);
        if (!description.empty()) {
            description += "; ";
        }
        description += "Channel " + ChannelLabel(n, scene.names) + ": ";
        description += value ? "input " + InputText(value->input) + ", counter " +
                                   CounterText(*value) + " at " + ClockText(value->time, false) +
                                   " UTC"
                             : "no reading";
    }
    return description.empty() ? "No channel shown" : description;
}

}  // namespace trend
