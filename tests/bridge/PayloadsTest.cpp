// SPDX-License-Identifier: MIT
#include "bridge/Payloads.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

TEST(PayloadsTest, StateHoldsNullForWhatNoReplyBroughtAndSurvivesNonUtf8Replies) {
    zr715bridge::ModuleReadings readings;
    readings.time = std::chrono::system_clock::time_point{} + std::chrono::milliseconds(1234);
    readings.channels[0] = {true, "17"};
    readings.channels[1] = {false, "\xff"};
    readings.channels[2].counter = "5";
    const Json state = Json::parse(zr715bridge::StateJson(readings));
    EXPECT_EQ(state["time"], "1970-01-01T00:00:01.234Z");
    ASSERT_EQ(state["channels"].size(), 8u);
    EXPECT_EQ(state["channels"][0], (Json{{"channel", 1}, {"input", "ON"}, {"counter", "17"}}));
    EXPECT_EQ(state["channels"][1]["input"], "OFF");
    EXPECT_EQ(state["channels"][1]["counter"], "\xef\xbf\xbd");
    EXPECT_TRUE(state["channels"][2]["input"].is_null());
    EXPECT_TRUE(state["channels"][7]["counter"].is_null());
}

TEST(PayloadsTest, ResultSaysOkOrWhyNot) {
    using zr715bridge::CommandKind;
    const auto when = std::chrono::system_clock::time_point{};
    const Json ok = Json::parse(
        zr715bridge::ResultJson({{CommandKind::SetOutput, "3", "ON"}, true, "OK", {}}, when));
    EXPECT_EQ(ok, (Json{{"time", "1970-01-01T00:00:00.000Z"},
                        {"command", "set"},
                        {"channel", "3"},
                        {"payload", "ON"},
                        {"ok", true},
                        {"reply", "OK"}}));
    const Json missing = Json::parse(zr715bridge::ResultJson(
        {{CommandKind::ResetCounter, "2", ""}, false, std::nullopt, "missing reply"}, when));
    EXPECT_EQ(missing["ok"], false);
    EXPECT_TRUE(missing["reply"].is_null());
    EXPECT_EQ(missing["error"], "missing reply");
    EXPECT_FALSE(missing.contains("payload"));
}

}  // namespace
