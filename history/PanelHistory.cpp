// SPDX-License-Identifier: MIT
#include "history/PanelHistory.h"

#include "history/CounterText.h"
#include "link/ReplyReading.h"

namespace history {
namespace {

// The input as the panel shows it: a line that came is ON when it begins with "1".
InputState InputOf(const zr715::Reply& reply) {
    if (!reply.Arrived()) {
        return InputState::Missing;
    }
    return zr715::InputIsOnAsShown(reply.text) ? InputState::On : InputState::Off;
}

}  // namespace

PanelHistory::PanelHistory(const HistoryLimits& limits, std::size_t trafficLines)
    : m_channels(limits), m_traffic(trafficLines) {}

// Builds one sample from the two replies, judging each by itself, so one may be missing while the
// other is kept.
void PanelHistory::AddChannel(int channel, Time time, const zr715::Reply& input,
                              const zr715::Reply& counter) {
    Sample sample{time, InputOf(input), CounterState::Missing, 0, {}};
    if (counter.Arrived()) {
        // Text that WholeNumber refuses is kept as it came: "42" is stored as the number 42, "007"
        // as text.
        if (const std::optional<std::int64_t> number = WholeNumber(counter.text)) {
            sample.counter = CounterState::Number;
            sample.number = *number;
        } else {
            sample.counter = CounterState::Text;
            sample.text = counter.text;
        }
    }
    Add(channel, sample);
}

void PanelHistory::AddClearedCounter(int channel, Time time) {
    Add(channel, {time, InputState::NotRead, CounterState::Number, 0, {}});
}

// Adds no line to the log, so neither the change count nor the listener is touched.
void PanelHistory::AddConnect() {
    m_traffic.NewConnection();
}

// Files each trace event in the traffic log under the matching fate.
void PanelHistory::AddTrace(zr715::Session::TraceKind kind, std::string_view line, Time time) {
    using Kind = zr715::Session::TraceKind;
    switch (kind) {
        case Kind::Sent:
            m_traffic.AddSent(time, line);
            break;
        // The line is not passed on, so the log has only the time and its own mask.
        case Kind::SentSecret:
            m_traffic.AddSecretSent(time);
            break;
        case Kind::Received:
            m_traffic.AddReceived(time, Fate::Reply, line);
            break;
        // Both kinds mean the exchange gave no usable reply; what did arrive is kept as the
        // entry's text.
        case Kind::Missing:
        case Kind::Unfit:
            m_traffic.AddNoReply(time, line);
            break;
    }
    Changed();
}

// A reason other than Late is logged as Unasked.
void PanelHistory::AddDropped(zr715::DropReason reason, std::string_view line, Time time) {
    m_traffic.AddReceived(time, reason == zr715::DropReason::Late ? Fate::Late : Fate::Unasked,
                          line);
    Changed();
}

// Both ways of adding a reading end here, so the history and the recording get the same sample.
// The row carries the channel names as they are at this moment; a later renaming does not alter
// rows already recorded.
void PanelHistory::Add(int channel, const Sample& sample) {
    m_channels.Add(channel, sample);
    m_recorder.Record(channel, sample, m_names);
    Changed();
}

// Runs after the data is stored and counts before it calls, so a listener that reads back finds
// the new entry and a new count.
void PanelHistory::Changed() {
    ++m_changes;
    if (m_listener) {
        m_listener();
    }
}

}  // namespace history
