// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "sim/SimulatorConstants.h"
#include "sim/TranscriptLog.h"

namespace {

// Feeds one three-line session to many connections and checks what the transcript log keeps. With
// recording off only the connection count may grow; with it on, the per-connection records and the
// overall transcript must each respect the size limit.
const std::string kSession = "secret\nget_input1\nquit\n";

TEST(TranscriptLog, NotRecordingKeepsNothingButTheCountOfConnections) {
    zr715sim::TranscriptLog log(false);
    for (int i = 0; i < 3; ++i) {
        log.Record(log.AddConnection(), kSession);
    }
    EXPECT_EQ(log.ConnectionCount(), 3u);
    EXPECT_EQ(log.Transcript(), "");
    EXPECT_TRUE(log.ConnectionTranscripts().empty());
}

TEST(TranscriptLog, PerConnectionRecordsStayWithinTheLimitHoweverManySessionsCome) {
    zr715sim::TranscriptLog log(true);
    // One session is 23 bytes, so 400,000 of them offer 9,200,000 bytes; the checks below need
    // that to exceed the limit.
    constexpr std::size_t kSessions = 400'000;
    for (std::size_t i = 0; i < kSessions; ++i) {
        log.Record(log.AddConnection(), kSession);
    }
    EXPECT_EQ(log.ConnectionCount(), kSessions);
    const std::vector<std::string> records = log.ConnectionTranscripts();
    ASSERT_FALSE(records.empty());
    EXPECT_LT(records.size(), kSessions);
    EXPECT_EQ(records.front(), kSession);
    // Each record is charged for its string object too, not just its 23 characters.
    std::size_t held = 0;
    for (const std::string& record : records) {
        held += sizeof(std::string) + record.size();
    }
    EXPECT_LE(held, zr715sim::kTranscriptLimit);
    // The overall record has a limit of its own and is full now.
    EXPECT_EQ(log.Transcript().size(), zr715sim::kTranscriptLimit);
}

}  // namespace
