// SPDX-License-Identifier: MIT
#include "bridge/MetricsText.h"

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
    busy.lastPollDuration = 84250us;
    busy.lastPollLateness = 1500us;
    const std::vector<zr715bridge::ModuleMetrics> modules{{"press-3", true, busy},
                                                          {"Line_2", false, {}}};
    const std::string text = zr715bridge::MetricsText(modules, {true, 4711, 3});
    ASSERT_EQ(text.back(), '\n');
    const MetricsPage page = ReadMetricsPage(text);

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
        {"zr715_bridge_broker_connected", "1"},
        {"zr715_bridge_messages_published_total", "4711"},
        {"zr715_bridge_queue_depth", "3"},
    };
    for (const auto& [series, value] : expected) {
        const auto found = page.samples.find(series);
        ASSERT_NE(found, page.samples.end()) << series;
        EXPECT_EQ(found->second, value) << series;
    }
    // Seven series of two modules each, three of the bridge.
    EXPECT_EQ(page.samples.size(), 7u * 2 + 3);
    for (const auto& [series, value] : page.samples) {
        const std::string name = series.substr(0, series.find('{'));
        ASSERT_TRUE(page.types.contains(name)) << name;
        EXPECT_EQ(page.types.at(name), name.ends_with("_total") ? "counter" : "gauge") << name;
    }
}

TEST(MetricsTextTest, NoModulesLeavesTheBridgeFigures) {
    const MetricsPage page = ReadMetricsPage(zr715bridge::MetricsText({}, {false, 0, 0}));
    EXPECT_EQ(page.samples.size(), 3u);
    EXPECT_EQ(page.samples.at("zr715_bridge_broker_connected"), "0");
}

}  // namespace
