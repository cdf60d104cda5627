// SPDX-License-Identifier: MIT
// A disk that fills up under a recording or a save: whole rows stay, and the operator is told.
// The file-size limit of a child process stands in for the full disk (a write past it fails with
// EFBIG, SIGXFSZ ignored), and /dev/full for a device that takes nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "history/FileExport.h"
#include "history/PanelHistory.h"
#include "tests/history/HistoryTestTimes.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using historytest::At;

// Runs `work` in a child process whose files may grow to `limit` bytes; returns what it wrote to
// the pipe it is given.
template <typename Work>
std::string InChildWithFileSizeLimit(rlim_t limit, Work work) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        const std::string said = work();
        [[maybe_unused]] const auto written = write(fds[1], said.data(), said.size());
        _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t count; (count = read(fds[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(count));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return said;
}

bool EveryLineIsWhole(const std::string& text, std::size_t fields) {
    if (!text.empty() && text.back() != '\n') {
        return false;
    }
    std::size_t commas = 0;
    for (const char c : text) {
        if (c == ',') {
            ++commas;
        } else if (c == '\n') {
            if (commas != fields - 1) {
                return false;
            }
            commas = 0;
        }
    }
    return true;
}

TEST(FullDiskTest, RecordingStopsWithAMessageAndLeavesWholeRows) {
    TemporaryDirectory directory;
    const std::string path = (directory.Path() / "recording.csv").string();
    // The header (32 bytes), two rows of 33 bytes, and half of the third.
    const std::string said = InChildWithFileSizeLimit(32 + 2 * 33 + 16, [&] {
        history::PanelHistory panel;
        if (!panel.Recording().Start(path)) {
            return "could not start: " + panel.Recording().Error();
        }
        for (int second = 0; second < 100 && panel.Recording().Recording(); ++second) {
            panel.AddChannel(1, At(second * 1000), {zr715::Reply::Status::Arrived, "1"},
                             {zr715::Reply::Status::Arrived, "10"});
        }
        return panel.Recording().Error();
    });
    EXPECT_EQ(said, "The disk is full: cannot write " + path + ".");
    const std::string text = FileText(path);
    EXPECT_EQ(text,
              "time,channel,name,input,counter\n"
              "2026-12-18T08:40:00.000Z,1,,1,10\n"
              "2026-12-18T08:40:01.000Z,1,,1,10\n");
    EXPECT_TRUE(EveryLineIsWhole(text, 5));
}

// Saved in chunks of many rows: what is there at the end is whole rows.
TEST(FullDiskTest, ASaveThatRunsOutOfRoomLeavesWholeRows) {
    TemporaryDirectory directory;
    const std::string path = (directory.Path() / "history.csv").string();
    const std::string said = InChildWithFileSizeLimit(100'000, [&] {
        history::ChannelHistory channels;
        for (int second = 0; second < 10'000; ++second) {
            channels.Add(2, {At(second * 1000),
                             history::InputState::On,
                             history::CounterState::Number,
                             second,
                             {}});
        }
        return history::SaveHistoryCsv(channels, {}, path).value_or("saved");
    });
    EXPECT_EQ(said, "The disk is full: cannot write " + path + ".");
    const std::string text = FileText(path);
    EXPECT_LE(text.size(), 100'000u);
    EXPECT_TRUE(text.starts_with("time,channel,name,input,counter\n"));
    EXPECT_TRUE(EveryLineIsWhole(text, 5));
}

TEST(FullDiskTest, ADeviceThatTakesNothingIsAFullDisk) {
    history::TrafficLog log;
    log.AddSent(At(0), "get_input1");
    EXPECT_EQ(history::SaveTrafficText(log, {}, "/dev/full"),
              "The disk is full: cannot write /dev/full.");
}

}  // namespace
