// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CtlFixture.h"
#include "tests/support/FileText.h"

// What the tests of watch share: the waits, the rows of a CSV log and its checks.
// A line may take a whole silent round: thirty-two reply limits.
inline constexpr std::chrono::seconds kLineWait{15};
inline const std::string kCsvHeader = "time,status,channel,input,counter";
// What another program may leave at the end of a log: a row cut off.
inline const std::string kLeftOver = "2026-12-15T18:40:02.123Z,onl";

// A file that another process appends to has no change to wait on directly: look every 20 ms.
inline bool WaitForLines(const std::filesystem::path& path, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kLineWait;
    while (Lines(FileText(path)).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
}

// watch writing CSV to `log` with --output, 20 polls a second.
inline std::vector<std::string> WatchToFile(const std::filesystem::path& log) {
    return {"--csv", "watch", "--interval", "0.05", "--output", log.string()};
}

// `log` ends with a line end, and holds the CSV header once, at the top, then rows of a module
// whose inputs are all off.
inline void ExpectOneHeaderAndRows(const std::filesystem::path& log) {
    SCOPED_TRACE(log.string());
    const std::string text = FileText(log);
    EXPECT_TRUE(text.ends_with('\n'));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines.front(), kCsvHeader);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kCsvHeader), 1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(kTime + ",online,\\d,0,0"))) << lines[i];
    }
}

// `sent` is `polls` or more whole polls, then quit. A stop that comes while a poll runs ends it
// there (it is no data), so the last poll may be cut short after any of its lines.
inline ::testing::AssertionResult PollsThenQuit(const std::string& sent, std::size_t polls) {
    std::string poll;
    for (int channel = 1; channel <= 8; ++channel) {
        const std::string number = std::to_string(channel);
        poll += "get_input" + number + "\nget_icnt" + number + "\n";
    }
    std::string expected;
    while (expected.size() + poll.size() <= sent.size()) {
        expected += poll;
    }
    const std::size_t whole = expected.size() / poll.size();
    // The rest: up to a poll's lines, then quit.
    expected += poll.substr(0, sent.size() - expected.size());
    const std::size_t cut = expected.rfind('\n', expected.size() - 6);
    expected = expected.substr(0, cut + 1) + "quit\n";
    if (sent != expected || whole < polls) {
        return ::testing::AssertionFailure() << "not " << polls << " or more polls, then quit:\n"
                                             << sent;
    }
    return ::testing::AssertionSuccess();
}

class CtlWatchTest : public CtlFixture {
  protected:
    // The next `count` lines of `watch`'s output; fails the test when one does not come.
    static std::vector<std::string> ReadLines(SpawnedProcess& watch, int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            const std::optional<std::string> line = watch.ReadOutputLine(kLineWait);
            EXPECT_TRUE(line.has_value());
            lines.push_back(line.value_or(""));
        }
        return lines;
    }
};
