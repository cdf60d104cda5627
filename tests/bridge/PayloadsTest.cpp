// SPDX-License-Identifier: MIT
#include "bridge/mqtt/Payloads.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The text goes in as a reply that arrived. The result is dereferenced unchecked, so pass only
// text from which CounterOf makes a reading.
zr715::CounterReading Counter(const char* text) {
    return *zr715::CounterOf({zr715::Reply::Status::Arrived, text});
}

// The same typed record as zr715ctl's: a number for a decimal counter, its text otherwise.
TEST(PayloadsTest, StateIsTypedHoldsNullForWhatNoReplyBroughtAndSurvivesNonUtf8Replies) {
    // Fields left unset here must come out as null. The array counts from 0 and the JSON from 1,
    // so channels[2] is reported as channel 3.
    zr715bridge::ModuleReadings readings;
    // 1234 ms after the epoch is one second and 234 ms, so the expected time ends in 01.234Z and
    // shows that milliseconds are kept.
    readings.time = std::chrono::system_clock::time_point{} + std::chrono::milliseconds(1234);
    readings.channels[0].input = true;
    readings.channels[0].counter = Counter("17");
    readings.channels[1].input = false;
    // A lone 0xff byte is not valid UTF-8, which nlohmann::json refuses to dump by default. The
    // state must carry U+FFFD in its place, the bytes ef bf bd.
    readings.channels[1].counter = Counter("\xff");
    // Leading digits are not enough to make a number: this one has to stay text.
    readings.channels[2].counter = Counter("5 pulses");
    const Json state = Json::parse(zr715bridge::StateJson(readings));
    EXPECT_EQ(state["time"], "1970-01-01T00:00:01.234Z");
    ASSERT_EQ(state["channels"].size(), 8u);
    // Comparing the whole object also fails on an extra or missing key, which checks of single
    // fields would let through.
    EXPECT_EQ(state["channels"][0], (Json{{"channel", 1}, {"input", true}, {"counter", 17}}));
    EXPECT_EQ(state["channels"][1]["input"], false);
    EXPECT_EQ(state["channels"][1]["counter"], "\xef\xbf\xbd");
    EXPECT_EQ(state["channels"][2],
              (Json{{"channel", 3}, {"input", nullptr}, {"counter", "5 pulses"}}));
    EXPECT_EQ(state["channels"][7],
              (Json{{"channel", 8}, {"input", nullptr}, {"counter", nullptr}}));
}

TEST(PayloadsTest, ResultSaysOkOrWhyNotWithTheChannelAsTheCommandLeftIt) {
    using zr715bridge::CommandKind;
    const auto when = std::chrono::system_clock::time_point{};
    // The command holds its channel as the text "3" but the result gives the number 3. Input and
    // counter come from the reading passed along with the reply.
    const Json ok =
        Json::parse(zr715bridge::ResultJson({{CommandKind::SetOutput, "3", "ON"},
                                             true,
                                             "OK",
                                             {},
                                             zr715::ChannelReading{3, true, Counter("33")}},
                                            when));
    EXPECT_EQ(ok, (Json{{"time", "1970-01-01T00:00:00.000Z"},
                        {"command", "set"},
                        {"channel", 3},
                        {"input", true},
                        {"counter", 33},
                        {"payload", "ON"},
                        {"ok", true},
                        {"reply", "OK"}}));
    // With neither reply nor reading the keys stay, holding null, while the empty payload leaves
    // its key out altogether.
    const Json missing = Json::parse(zr715bridge::ResultJson(
        {{CommandKind::ResetCounter, "2", ""}, false, std::nullopt, "missing reply", std::nullopt},
        when));
    EXPECT_EQ(missing["ok"], false);
    EXPECT_EQ(missing["channel"], 2);
    EXPECT_TRUE(missing["counter"].is_null());
    EXPECT_TRUE(missing["reply"].is_null());
    EXPECT_EQ(missing["error"], "missing reply");
    EXPECT_FALSE(missing.contains("payload"));
    // "x" cannot become a number, so the result repeats the text as it was given.
    const Json badChannel = Json::parse(zr715bridge::ResultJson(
        {{CommandKind::ResetCounter, "x", ""}, false, std::nullopt, "no channel x", std::nullopt},
        when));
    EXPECT_EQ(badChannel["channel"], "x");
}

}  // namespace
