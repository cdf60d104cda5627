// SPDX-License-Identifier: MIT
#include "bridge/metrics/MetricsText.h"

#include <gtest/gtest.h>

#include <vector>

#include "MetricsPage.h"

namespace {

using namespace std::chrono_literals;

TEST(MetricsTextTest, EachModuleHasItsOwnSamplesAndTheBridgeItsFigures) {
    zr715bridge::ModuleFigures busy;
    busy.polls = 120;
    busy.latePolls = 2;
    busy.missingReplies = 7;
    busy.reconnects = 1;
    // Durations are set in microseconds and printed in seconds with six decimals: 84250us becomes
    // 0.084250 and 1500us becomes 0.001500. The success time is printed to the millisecond, so
    // 1797577911250ms becomes 1797577911.250.
    busy.lastPollDuration = 84250us;
    busy.lastPollLateness = 1500us;
    busy.lastSuccess = std::chrono::system_clock::time_point(1797577911250ms);
    const std::vector<zr715bridge::ModuleMetrics> modules{{"press-3", true, busy},
                                                          {"Line_2", false, {}}};
    const std::string text = zr715bridge::MetricsText(modules, {true, 4711, 3, "2.7.1"});
    // Prometheus's text format wants a line feed after the last line too. ReadMetricsPage reads a
    // page with or without it, so it needs a check of its own.
    ASSERT_EQ(text.back(), '\n');
    const MetricsPage page = ReadMetricsPage(text);

    // Fourteen of the seventeen samples. Line_2's polls, late polls and missing replies are not
    // listed and are covered only by the count of samples below.
    const std::map<std::string, std::string> expected{
        {"zr715_module_up{module=\"press-3\"}", "1"},
        {"zr715_module_up{module=\"Line_2\"}", "0"},
        {"zr715_module_polls_total{module=\"press-3\"}", "120"},
        {"zr715_module_late_polls_total{module=\"press-3\"}", "2"},
        {"zr715_module_missing_replies_total{module=\"press-3\"}", "7"},
        {"zr715_module_reconnects_total{module=\"press-3\"}", "1"},
        {"zr715_module_reconnects_total{module=\"Line_2\"}", "0"},
        {"zr715_module_last_poll_duration_seconds{module=\"press-3\"}", "0.084250"},
        {"zr715_module_last_poll_lateness_seconds{module=\"press-3\"}", "0.001500"},
        {"zr715_module_last_success_timestamp_seconds{module=\"press-3\"}", "1797577911.250"},
        {"zr715_bridge_build_info{version=\"2.7.1\"}", "1"},
        {"zr715_bridge_broker_connected", "1"},
        {"zr715_bridge_messages_published_total", "4711"},
        {"zr715_bridge_queue_depth", "3"},
    };
    for (const auto& [series, value] : expected) {
        const auto found = page.samples.find(series);
        ASSERT_NE(found, page.samples.end()) << series;
        EXPECT_EQ(found->second, value) << series;
    }
    // Eight series of the polled module, five of the one never polled, four of the bridge.
    EXPECT_EQ(page.samples.size(), 8u + 5 + 4);
    for (const auto& [series, value] : page.samples) {
        // Cuts the labels off, since a type is declared per series name:
        // zr715_module_up{module="press-3"} gives zr715_module_up. For a series without labels
        // find returns npos and substr keeps the whole name.
        const std::string name = series.substr(0, series.find('{'));
        ASSERT_TRUE(page.types.contains(name)) << name;
        // Holds the page to Prometheus's naming custom in both directions: a counter without
        // _total fails here, and so does a gauge that has it.
        EXPECT_EQ(page.types.at(name), name.ends_with("_total") ? "counter" : "gauge") << name;
    }
}

// A figure of a poll exists once there has been such a poll, and then even when it is zero: a
// zero before then would pass for a poll that took no time.
TEST(MetricsTextTest, PollFiguresHaveNoSampleBeforeThereIsAPoll) {
    struct Case {
        const char* what;
        zr715bridge::ModuleFigures figures;
        bool lateness;
        bool duration;
        bool success;
    };
    // Each stage copies the one before and adds what becomes known next: lateness once the poll
    // has started, duration once it has ended, the success time once it was answered in full.
    zr715bridge::ModuleFigures started;
    started.polls = 1;
    started.lastPollLateness = 0us;
    zr715bridge::ModuleFigures unanswered = started;
    unanswered.missingReplies = 16;
    unanswered.lastPollDuration = 0us;
    zr715bridge::ModuleFigures answered = unanswered;
    // The clock's epoch is a zero time. Like the 0us figures above, it shows that a sample depends
    // on the value being set, not on its being other than zero.
    answered.lastSuccess = std::chrono::system_clock::time_point{};
    const Case cases[] = {
        {"never polled", {}, false, false, false},
        {"first poll under way", started, true, false, false},
        {"first poll unanswered", unanswered, true, true, false},
        {"a poll answered in full", answered, true, true, true},
    };
    for (const Case& c : cases) {
        const std::vector<zr715bridge::ModuleMetrics> modules{{"m", false, c.figures}};
        const MetricsPage page = ReadMetricsPage(zr715bridge::MetricsText(modules, {}));
        const auto has = [&page](const std::string& series) {
            return page.samples.contains(series + "{module=\"m\"}");
        };
        EXPECT_EQ(has("zr715_module_last_poll_lateness_seconds"), c.lateness) << c.what;
        EXPECT_EQ(has("zr715_module_last_poll_duration_seconds"), c.duration) << c.what;
        EXPECT_EQ(has("zr715_module_last_success_timestamp_seconds"), c.success) << c.what;
        // Unlike the three figures above, the number of polls has a sample from the start, with 0
        // for the module never polled.
        EXPECT_EQ(page.samples.at("zr715_module_polls_total{module=\"m\"}"),
                  std::to_string(c.figures.polls))
            << c.what;
    }
}

TEST(MetricsTextTest, NoModulesLeavesTheBridgeFigures) {
    const MetricsPage page = ReadMetricsPage(zr715bridge::MetricsText({}, {false, 0, 0, "0.9"}));
    // Only the bridge's four series remain, and a missing broker connection is a sample of 0
    // rather than no sample.
    EXPECT_EQ(page.samples.size(), 4u);
    EXPECT_EQ(page.samples.at("zr715_bridge_broker_connected"), "0");
    EXPECT_EQ(page.samples.at("zr715_bridge_build_info{version=\"0.9\"}"), "1");
}

}  // namespace
