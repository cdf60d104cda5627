// SPDX-License-Identifier: MIT
#include "bridge/metrics/MetricsText.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

namespace zr715bridge {
namespace {

// A sample's value; none when the module has no figure for it yet.
using Value = std::optional<std::string>;

// One metric and the way to read it from a module. The reader is a plain function pointer, so its
// lambda can capture nothing, and the table of these can be constexpr. A reader that returns none
// leaves that module's sample out.
struct ModuleSeries {
    std::string_view name;
    std::string_view type;
    std::string_view help;
    Value (*value)(const ModuleMetrics&);
};

// Integer digits, never through a double, so even the largest 64-bit counter stays exact.
std::string Count(std::uint64_t value) {
    return std::to_string(value);
}

// Microseconds as seconds with all six decimals: 1500 becomes "0.001500". An absent duration stays
// absent instead of turning into a zero that would read as a measurement.
Value Seconds(std::optional<std::chrono::microseconds> duration) {
    if (!duration) {
        return std::nullopt;
    }
    // Room for any 64-bit microsecond count: at most 13 digits before the point, six after it, a
    // sign and the terminator.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.6f", static_cast<double>(duration->count()) / 1e6);
    return text.data();
}

// Seconds since the Unix epoch, cut (not rounded) to milliseconds: 1700000000123 ms becomes
// "1700000000.123".
Value UnixSeconds(std::optional<std::chrono::system_clock::time_point> time) {
    if (!time) {
        return std::nullopt;
    }
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch());
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f", static_cast<double>(since.count()) / 1e3);
    return text.data();
}

// The order here is the order on the page, and the array's size follows from its rows, so a new
// per-module metric needs just a row. Counters and the up gauge have a value from the start; the
// last three rows can yield none.
constexpr std::array kModuleSeries{
    ModuleSeries{"zr715_module_up", "gauge",
                 "1 while the module is connected and answers its polls in full, else 0.",
                 [](const ModuleMetrics& m) -> Value { return Count(m.up ? 1 : 0); }},
    ModuleSeries{"zr715_module_polls_total", "counter", "Polls of all channels started.",
                 [](const ModuleMetrics& m) -> Value { return Count(m.figures.polls); }},
    ModuleSeries{"zr715_module_late_polls_total", "counter",
                 "Polls that started more than 100 ms after their due time.",
                 [](const ModuleMetrics& m) -> Value { return Count(m.figures.latePolls); }},
    ModuleSeries{"zr715_module_missing_replies_total", "counter",
                 "Lines to the module, polls and commands alike, whose reply did not come.",
                 [](const ModuleMetrics& m) -> Value { return Count(m.figures.missingReplies); }},
    ModuleSeries{"zr715_module_reconnects_total", "counter",
                 "Connection attempts after the first one.",
                 [](const ModuleMetrics& m) -> Value { return Count(m.figures.reconnects); }},
    ModuleSeries{
        "zr715_module_last_poll_duration_seconds", "gauge",
        "How long the last finished poll took; no sample before the first one.",
        [](const ModuleMetrics& m) -> Value { return Seconds(m.figures.lastPollDuration); }},
    ModuleSeries{
        "zr715_module_last_poll_lateness_seconds", "gauge",
        "How long after its due time the last poll started; no sample before the first one.",
        [](const ModuleMetrics& m) -> Value { return Seconds(m.figures.lastPollLateness); }},
    ModuleSeries{
        "zr715_module_last_success_timestamp_seconds", "gauge",
        "When the last poll answered in full ended, in Unix time; no sample before the first one.",
        [](const ModuleMetrics& m) -> Value { return UnixSeconds(m.figures.lastSuccess); }},
};

// The two lines that come before a metric's samples. The help text goes in unescaped, so it must
// hold no backslash or line break, which the format would want escaped.
void Header(std::string& text, std::string_view name, std::string_view type,
            std::string_view help) {
    text.append("# HELP ").append(name).append(" ").append(help).append("\n");
    text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// For metrics without labels; samples that carry a label are put together where they are needed.
void Sample(std::string& text, std::string_view name, const std::string& value) {
    text.append(name).append(" ").append(value).append("\n");
}

}  // namespace

// Goes through the metrics outside and the modules inside, because the format wants all samples of
// one metric in a single group under its header. With no modules the headers still appear, without
// samples.
std::string MetricsText(std::span<const ModuleMetrics> modules, const BridgeMetrics& bridge) {
    std::string text;
    // Module names are letters, digits, '-' and '_': nothing in a label needs escaping.
    for (const ModuleSeries& series : kModuleSeries) {
        Header(text, series.name, series.type, series.help);
        for (const ModuleMetrics& module : modules) {
            // Tests whether there is a value, not what it is: a module that is down still gets its
            // sample, with 0.
            if (const Value value = series.value(module)) {
                // For a module named "boiler" that is up this gives:
                // zr715_module_up{module="boiler"} 1
                text.append(series.name).append("{module=\"").append(module.name).append("\"} ");
                text.append(*value).append("\n");
            }
        }
    }
    // The version is digits and dots: nothing in it needs escaping either.
    Header(text, "zr715_bridge_build_info", "gauge", "The bridge's version as a label; always 1.");
    text.append("zr715_bridge_build_info{version=\"").append(bridge.version).append("\"} 1\n");
    Header(text, "zr715_bridge_broker_connected", "gauge",
           "1 while the bridge is connected to the broker, else 0.");
    Sample(text, "zr715_bridge_broker_connected", Count(bridge.brokerConnected ? 1 : 0));
    Header(text, "zr715_bridge_messages_published_total", "counter",
           "Messages handed to the broker connection.");
    Sample(text, "zr715_bridge_messages_published_total", Count(bridge.published));
    Header(text, "zr715_bridge_queue_depth", "gauge", "Messages waiting to go to the broker.");
    Sample(text, "zr715_bridge_queue_depth", Count(bridge.queueDepth));
    // Each line, the last one included, ends with a line feed, as the format demands.
    return text;
}

}  // namespace zr715bridge
