// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "history/ChannelHistory.h"
#include "history/ColumnReduction.h"
#include "history/CsvExport.h"
#include "platform/ui/Canvas.h"

// Draws the trend: a lane per visible channel's input as a step line, the visible counters as
// lines over one scale, the time along the bottom, and where the pointer is, a cursor with each
// visible channel's values. A reading that did not come shows as a grey band, never as OFF or 0.
namespace trend {

using ChannelSet = std::array<bool, history::kChannels>;

struct TrendScene {
    const history::ChannelHistory& history;
    const history::ChannelNames& names;
    ChannelSet visible;
    history::Time from;
    history::Time to;
    std::optional<int> cursorX;  // in the drawing area
};

// Where the plot lies in a drawing area of `size` (the rest holds labels and the time axis), so
// that the pointer's x can be turned into a time.
platform::PixelRect PlotArea(const platform::Canvas& canvas, const TrendScene& scene);

class TrendPainter {
  public:
    void Paint(platform::Canvas& canvas, const TrendScene& scene);

  private:
    // Reused from one paint to the next: a full redraw allocates nothing once warm.
    std::vector<platform::PixelPoint> m_ends;
    std::array<std::vector<history::Column>, history::kChannels> m_reduced;
    std::array<std::vector<platform::PixelPoint>, history::kChannels> m_counterEnds;
    std::vector<bool> m_gapColumns;  // some visible counter had no reply there
};

// The channel's label: "3" or "3 Door".
std::string ChannelLabel(int channel, const history::ChannelNames& names);
// For assistive technology: what each visible channel shows at the newest time of the scene.
std::string DescribeTrend(const TrendScene& scene);

}  // namespace trend
