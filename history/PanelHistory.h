// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "history/ChannelHistory.h"
#include "history/CsvExport.h"
#include "history/Recorder.h"
#include "history/TrafficLog.h"
#include "link/Reply.h"
#include "link/Session.h"

namespace history {

// What the panel remembers of its module: every channel reading, every line of the traffic, the
// channel names, and the recording under way; the windows beyond the main one draw from it.
// The panel tells it what its session tells the panel, with the wall-clock time.
class PanelHistory {
  public:
    explicit PanelHistory(const HistoryLimits& limits = {},
                          std::size_t trafficLines = TrafficLog::kDefaultCapacity);

    // Both replies of a channel: a reply that did not come is a gap, never OFF or 0.
    void AddChannel(int channel, Time time, const zr715::Reply& input, const zr715::Reply& counter);
    // A counter just cleared reads 0; its input was not read.
    void AddClearedCounter(int channel, Time time);

    // A connect attempt begins: what comes first answers nothing sent before.
    void AddConnect();
    // What the session's trace and drop trace tell.
    void AddTrace(zr715::Session::TraceKind kind, std::string_view line, Time time);
    void AddDropped(zr715::DropReason reason, std::string_view line, Time time);

    const ChannelHistory& Channels() const { return m_channels; }
    const TrafficLog& Traffic() const { return m_traffic; }
    TrafficLog& Traffic() { return m_traffic; }
    ChannelNames& Names() { return m_names; }
    const ChannelNames& Names() const { return m_names; }
    Recorder& Recording() { return m_recorder; }

    // Moves on with every reading and every line; `listener` is called after each.
    std::uint64_t Changes() const { return m_changes; }
    void SetListener(std::function<void()> listener) { m_listener = std::move(listener); }

  private:
    void Add(int channel, const Sample& sample);
    void Changed();

    ChannelHistory m_channels;
    TrafficLog m_traffic;
    ChannelNames m_names;
    Recorder m_recorder;
    std::uint64_t m_changes = 0;
    std::function<void()> m_listener;
};

}  // namespace history
