// SPDX-License-Identifier: MIT
// A recording that a full disk ends: whole rows only, and the operator told. Linux only: a full
// disk is made here with the limit on a process's file size, which Windows does not have.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/PanelOperator.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;

using RecordingTest = PanelModuleFixture;

// Files this process writes can grow to `bytes` at most while it lives; a write past it fails
// as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(RecordingTest, ADiskThatFillsUpStopsTheRecordingWithWholeRowsAndSaysSo) {
    StartModule();
    const TemporaryDirectory folder;
    const std::string path = (folder.Path() / "recording.csv").string();
    constexpr rlim_t kRoom = 1000;  // the header and some 20 rows
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        PressControlKey(p, 'T');
        const WindowAnswer start("Record the readings", path, OperatorKey::Return);
        PressControlKey(p.m_windows.Trend(), 'R');
        ASSERT_TRUE(start.Answered());
        {
            const FileSizeLimit full(kRoom);
            for (int poll = 0; poll < 4; ++poll) {
                ClickAndWait(p, res::IDC_REFRESH);
            }
            ASSERT_TRUE(WaitUntil([&] { return !boxes.Boxes().empty(); }, 10s));
        }
        EXPECT_EQ(WindowTitle(p.m_windows.Trend()), "Trend");
        // The panel polls on, the main window as before.
        ClickAndWait(p, res::IDC_REFRESH);
        EXPECT_TRUE(p.m_bOnline);
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("full"), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_NE(boxes.Boxes()[0].text.find(path), std::string::npos) << boxes.Boxes()[0].text;
    const std::string written = FileText(path);
    ASSERT_LE(written.size(), kRoom);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    for (const std::string& row : TextLines(written)) {
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 4) << row;
    }
}

}  // namespace
}  // namespace commands_test
